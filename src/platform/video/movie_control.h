// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movie control the game drives with command words ("Open", "Prev", "Play", "Stop",
// "Close" ...) and properties (DeviceType, FileName, hWndDisplay), and whose Mode it
// reads. It shows one AVI at a time inside a display window, at the window's top-left
// inside its frame and at the movie's own size, and plays the movie's sound through the
// player's mixer. The sound is the clock: pictures follow what has been played.
//
// Lives on the UI thread. Decoding runs on a thread of the open movie; pictures are
// shown from a precise timer (or as soon as the decoder hands one over), never by
// waiting for the decoder.

#include "platform/audio/mixer.h"
#include "platform/movie_display.h"
#include "platform/ui_notifier.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace tess::video {

class MovieDecoder;

// The control's Mode numbers.
enum MovieMode : int {
    kModeNotOpen = 524,
    kModeStopped = 525,
    kModePlaying = 526,
    kModeRecording = 527,
    kModeSeeking = 528,
    kModePaused = 529,
    kModeReady = 530,
};

class MovieControl : public QObject {
    Q_OBJECT
public:
    using Resolve = std::function<std::optional<std::filesystem::path>(const QString& path)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `resolve` turns a FileName into a real file (nothing when there is none); `clock`
    // is the wall clock for movies without sound (tests give their own).
    MovieControl(audio::Mixer& mixer, Resolve resolve, Clock clock = {});
    ~MovieControl() override;

    // A command word, in any case. Unknown words and commands that make no sense in the
    // current state do nothing.
    void command(const QString& word);
    void set(const QString& property, const QString& value);
    int mode();

    // The windows a movie may be shown in, by the handle hWndDisplay names.
    void addDisplayWindow(const QString& handle, MovieDisplay* display);

    // Closes the open movie, if any: the same as "Close".
    void close();

    // One presentation pass: shows the frame that is due and notices the end. Its timer
    // calls it while a movie plays; tests call it to move time on.
    void present();

    // ---- for tests and benchmarks ----
    bool isOpen() const { return decoder_ != nullptr; }
    // The movie time the clock stands at; the time of the frame on screen (nothing yet).
    double position();
    std::optional<double> shownFrameTime() const { return shownTime_; }
    MovieDecoder* decoder() const { return decoder_.get(); }
    // When the presentation timer fires next, in ms; nothing while it is stopped.
    std::optional<int> nextPresentMs() const {
        return timer_.isActive() ? std::optional<int>(timer_.interval()) : std::nullopt;
    }

private:
    class Playback;

    void open();
    void prev();
    void play();
    void stop();
    void schedule();
    void show(const QImage& frame);
    void takeDown();
    void frameReady();

    audio::Mixer& mixer_;
    Resolve resolve_;
    Clock clock_;

    QString deviceType_;
    QString fileName_;
    struct Window {
        QPointer<QWidget> widget;  // tells when the display has gone
        bool watched = false;      // (a display without a widget of its own never goes)
        MovieDisplay* display = nullptr;
        MovieDisplay* get() const { return widget || !watched ? display : nullptr; }
    };
    Window display_;
    std::map<QString, Window> windows_;

    std::unique_ptr<MovieDecoder> decoder_;
    std::unique_ptr<Playback> playback_;
    bool drawn_ = false;  // a picture of the open movie has been shown
    std::optional<double> shownTime_;
    bool atEnd_ = false;
    std::atomic<bool> wakePending_{false};
    QTimer timer_;
    UiNotifier frameWake_{[this](quint64) {
        wakePending_.store(false);
        present();
    }};
};

}  // namespace tess::video
