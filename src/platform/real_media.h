// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real devices of the form: MIDI music through FluidSynth, the wave channel and the
// alert sound through one SDL output device, and the movie control.
//
// Construct it on the user-interface thread after the QApplication and destroy it
// before; construction returns at once (the SoundFont and the sound device come up on
// background threads). Movies play through the movie control, their sound mixed with
// the music and the waves.

#include "platform/devices.h"
#include "platform/input/pad_input.h"
#include "platform/ui_notifier.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tess {

class GameFolder;

namespace video {
class MovieControl;
}

namespace input {
class Gamepads;
}

namespace audio {
class AudioOutput;
class AlertVoice;
class MciInterpreter;
class Mixer;
class MusicRenderer;
class WaveChannel;
class AudioSource;
}  // namespace audio

// The game's files as the devices see them: the folder's root (where the SoundFont search
// looks first) and the real file a name of the game's own stands for.
struct MediaFiles {
    std::filesystem::path root;
    std::function<std::optional<std::filesystem::path>(const QString& name)> find;
};

struct RealMediaOptions {
    // The SoundFont to play music with; nothing: the usual search (game folder,
    // TESSAROON_SOUNDFONT, the system's GM font).
    std::optional<std::filesystem::path> soundFont;
    // False: no device and no render thread; the mix is made only when pull() asks for
    // it (tests and benchmarks hear exactly what would be played).
    bool useDevice = true;
    // The wall clock of movies without sound; tests give their own.
    std::function<std::chrono::steady_clock::time_point()> clock;
    // False: `soundFont` or nothing, without the search (tests of silent music).
    bool searchSoundFonts = true;
    // Gamepads are watched (with a device only).
    bool gamepads = true;
    // Called on the music's reading thread before each piece is read (tests hold a read
    // up with it, as a slow disk would).
    std::function<void()> beforeMusicRead;
};

class RealMedia : public Devices {
public:
    explicit RealMedia(MediaFiles files, RealMediaOptions options = {});
    explicit RealMedia(const GameFolder& folder, RealMediaOptions options = {});
    ~RealMedia() override;

    QString mciSend(const QString& command) override;
    void wave(const std::optional<QString>& path, int flags) override;
    bool voicePlaying() override;
    void movieCommand(const QString& word) override;
    void movieSet(const QString& property, const QString& value) override;
    int movieMode() override;
    void addDisplayWindow(const QString& handle, MovieDisplay* display) override;
    void setMusicEndedHandler(std::function<void()> handler) override;
    bool alert() override;

    // The gamepads, watched beside the devices (input, not one of their requests);
    // nothing without a device or with `gamepads` off.
    PadInput* pads();

    // Where a movie's sound joins the mix.
    audio::Mixer& mixer();
    video::MovieControl& movie();

    // Without a device: renders the next `frames` interleaved stereo frames of the mix
    // at 44.1 kHz. A piece that ends during the pull posts its end event as usual.
    void pull(float* out, int frames);
    // Waits until the SoundFont is loaded, the music opened is read and the latest wave
    // request is decoded, so a pull() that follows hears them.
    void settle();
    // After settle(): whether music has a SoundFont to sound with.
    bool hasSoundFont() const;
    // After settle(): the SoundFont the music sounds with.
    std::optional<std::filesystem::path> soundFontInUse() const;
    // The sound device and its render thread; nothing without a device (tests).
    audio::AudioOutput* output() { return output_.get(); }

private:
    class MusicDirect;

    void musicEnded(std::uint64_t generation);

    MediaFiles files_;
    std::unique_ptr<UiNotifier> ended_;  // delivers end events on the UI thread
    std::function<void()> musicEndedHandler_;
    std::unique_ptr<audio::Mixer> mixer_;
    std::unique_ptr<audio::MusicRenderer> music_;
    std::unique_ptr<audio::WaveChannel> waves_;
    std::unique_ptr<audio::AlertVoice> alert_;
    std::unique_ptr<audio::MciInterpreter> mci_;
    std::unique_ptr<MusicDirect> musicDirect_;
    std::unique_ptr<video::MovieControl> movie_;
    std::unique_ptr<input::Gamepads> gamepads_;
    std::unique_ptr<audio::AudioOutput> output_;  // last: stops first
};

}  // namespace tess
