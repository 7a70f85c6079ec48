// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passes every request on unchanged and keeps what the requests have left the devices
// holding: the piece open under the music alias and how it was started, the sound
// looping on the wave channel, the movie open in the movie control. It sees every
// request the form makes, so whatever path made one, the state is right; the reading
// history takes a page's sound and movie from here.

#include "platform/media.h"

#include <QString>

namespace tess {

struct MediaState {
    // The music alias: the file open under it (empty: none) and whether it was last
    // started from its beginning with the looping form of "Play", or once.
    QString musicAlias;
    QString musicFile;
    bool musicPlaying = false;
    bool musicFromStart = false;
    // The sound the wave channel repeats (empty: none; a sound played once is over soon
    // and is not kept).
    QString waveLoop;
    // The movie the control holds open (empty: none), whether playing or at its end.
    QString movieFile;

    bool operator==(const MediaState&) const = default;
    bool musicOpen() const { return !musicFile.isEmpty(); }
};

class MediaStateKeeper : public Media {
public:
    explicit MediaStateKeeper(Media& inner) : inner_(inner) {}

    const MediaState& state() const { return state_; }

    QString mciSend(const QString& command) override;
    void wave(const std::optional<QString>& path, int flags) override;
    void movieCommand(const QString& word) override;
    void movieSet(const QString& property, const QString& value) override;
    int movieMode() override { return inner_.movieMode(); }
    void addDisplayWindow(const QString& handle, MovieDisplay* display) override {
        inner_.addDisplayWindow(handle, display);
    }
    bool voicePlaying() override { return inner_.voicePlaying(); }
    void setMusicEndedHandler(std::function<void()> handler) override { inner_.setMusicEndedHandler(std::move(handler)); }
    bool alert() override { return inner_.alert(); }
    void messageBox(const QString& title, const QString& text) override { inner_.messageBox(title, text); }
    void beep() override { inner_.beep(); }
    void endProgram() override { inner_.endProgram(); }

private:
    void noteMci(const QString& command);

    Media& inner_;
    MediaState state_;
    QString movieFileName_;  // the FileName property, opened by the next "Open"
};

}  // namespace tess
