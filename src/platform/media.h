#pragma once
// Everything the form asks of the outside world, in the request forms the game itself
// uses: MCI command strings for music, the wave player's (path, flags) requests, the
// movie control's command words and properties, a warning box, a beep and the end of
// the program. The real implementation interprets them; tests record them.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tess {
class MovieDisplay;
}

namespace tess {

class Media {
public:
    virtual ~Media() = default;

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

    // A modal warning box with an OK button.
    virtual void messageBox(const QString& title, const QString& text) = 0;
    virtual void beep() = 0;

    // Ends the program: no further events are handled once the current one returns.
    virtual void endProgram() = 0;
};

}  // namespace tess
