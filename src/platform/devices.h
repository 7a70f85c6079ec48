// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The devices the form drives, in the request forms the game itself uses: MCI command
// strings for music, the wave player's (path, flags) requests, the movie control's
// command words and properties. The real ones (the sound and movie plugin) may come up
// late, in the background; tests record the requests.

#include <QString>
#include <functional>
#include <optional>

namespace tess {

class MovieDisplay;

class Devices {
public:
    virtual ~Devices() = default;

    // Sends one MCI command string and returns the device's reply text (empty when the
    // command has none or failed).
    virtual QString mciSend(const QString& command) = 0;

    // The wave player: play `path` with `flags` (1 = once, 9 = looping); no path stops.
    virtual void wave(const std::optional<QString>& path, int flags) = 0;

    // The movie control: a command word ("Close", "Open", "Play", "stop", ...), a
    // property assignment, and its `Mode` (524 not open, 525 stopped, 526 playing).
    virtual void movieCommand(const QString& word) = 0;
    virtual void movieSet(const QString& property, const QString& value) = 0;
    virtual int movieMode() = 0;
    // Makes `display` known to the movie control under `handle`, the value the form
    // gives its hWndDisplay property. Only a real control draws into it.
    virtual void addDisplayWindow(const QString& handle, MovieDisplay* display) {
        (void)handle;
        (void)display;
    }

    // Whether a sound played once by the wave player is still sounding (or still on its
    // way to the device). A looping sound never ends and does not count. Not a request
    // of the game's own: only the reader's auto-advance asks, to wait for a voice.
    virtual bool voicePlaying() { return false; }

    // Called on the UI thread, as one event, each time the piece open under a music
    // alias has played its last event. The looping watch hangs off this.
    virtual void setMusicEndedHandler(std::function<void()> handler) = 0;

    // Sounds the alert through the player's own mixer, if the devices are up; false
    // when they are not (yet), and the caller beeps some other way. Never waits.
    virtual bool alert() { return false; }
};

}  // namespace tess
