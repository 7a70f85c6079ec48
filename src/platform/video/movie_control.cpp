// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/video/movie_control.h"

#include "platform/audio/audio_format.h"
#include "platform/video/movie_decoder.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tess::video {

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// Playback of the open movie: whether it plays, and the clock. While the movie's sound
// plays, the clock is the time of the sound the device has taken, moved on between two
// device callbacks by the wall clock but never past the sound handed over; without
// sound, or once it has run out, the clock is the wall clock.
class MovieControl::Playback : public audio::AudioSource {
public:
    Playback(MovieDecoder& decoder, audio::Mixer& mixer, Clock clock)
        : decoder_(decoder), mixer_(mixer), clock_(std::move(clock)) {
        mixer_.addSource(this);
    }
    ~Playback() override { mixer_.removeSource(this); }

    void mixInto(float* out, int frames) override {
        std::lock_guard lock(mutex_);
        if (!playing_ || !soundClock_) return;
        const double start = decoder_.soundTime();
        const int got = decoder_.readSound(out, frames);
        const auto now = clock_();
        if (got > 0) {
            chunkStart_ = start;
            chunkEnd_ = decoder_.soundTime();
            chunkWall_ = now;
            started_ = true;
        }
        if (got < frames && decoder_.soundDone()) {
            soundClock_ = false;
            anchorPos_ = started_ ? chunkEnd_ : chunkStart_;
            anchorWall_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(double(got) / audio::kSampleRate));
        }
    }

    // The device must run while the sound plays: the movie's clock depends on it.
    bool active() const override {
        std::lock_guard lock(mutex_);
        return playing_ && soundClock_;
    }

    double position() {
        std::lock_guard lock(mutex_);
        return positionLocked();
    }
    bool playing() {
        std::lock_guard lock(mutex_);
        return playing_;
    }
    // The sound still decides the time (it has not run out yet).
    bool soundClock() {
        std::lock_guard lock(mutex_);
        return playing_ && soundClock_;
    }

    void play() {
        {
            std::lock_guard lock(mutex_);
            if (playing_) return;
            playing_ = true;
            soundClock_ = decoder_.hasSound() && !decoder_.soundDone();
            started_ = false;
            chunkStart_ = chunkEnd_ = paused_;
            anchorPos_ = paused_;
            anchorWall_ = clock_();
        }
        // The sound's clock moves only as the device takes the sound: wake the device.
        announce();
    }
    void pause() {
        std::lock_guard lock(mutex_);
        if (!playing_) return;
        paused_ = positionLocked();
        playing_ = false;
    }
    // Stopped at the first frame.
    void rewind() {
        std::lock_guard lock(mutex_);
        playing_ = false;
        paused_ = 0;
        decoder_.rewind();
    }

private:
    double positionLocked() const {
        if (!playing_) return paused_;
        const auto now = clock_();
        if (soundClock_) {
            if (!started_) return chunkStart_;
            return std::min(chunkEnd_, chunkStart_ + std::max(0.0, seconds(now - chunkWall_)));
        }
        return anchorPos_ + std::max(0.0, seconds(now - anchorWall_));
    }

    MovieDecoder& decoder_;
    audio::Mixer& mixer_;
    Clock clock_;

    mutable std::mutex mutex_;
    bool playing_ = false;
    double paused_ = 0;
    bool soundClock_ = false;
    bool started_ = false;
    double chunkStart_ = 0, chunkEnd_ = 0;
    std::chrono::steady_clock::time_point chunkWall_{};
    double anchorPos_ = 0;
    std::chrono::steady_clock::time_point anchorWall_{};
};

MovieControl::MovieControl(audio::Mixer& mixer, Resolve resolve, Clock clock)
    : mixer_(mixer), resolve_(std::move(resolve)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MovieControl::present);
}

MovieControl::~MovieControl() { close(); }

void MovieControl::command(const QString& word) {
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("close")) {
        close();
    } else if (w == QLatin1String("open")) {
        open();
    } else if (w == QLatin1String("prev")) {
        prev();
    } else if (w == QLatin1String("play")) {
        play();
    } else if (w == QLatin1String("stop")) {
        stop();
    }
    // "Sound" asks the device for a system sound through MCI; a movie device has none.
}

void MovieControl::set(const QString& property, const QString& value) {
    const QString p = property.trimmed().toLower();
    if (p == QLatin1String("devicetype")) {
        deviceType_ = value;
    } else if (p == QLatin1String("filename")) {
        fileName_ = value;
    } else if (p == QLatin1String("hwnddisplay")) {
        const auto it = windows_.find(value);
        const Window window = it != windows_.end() ? it->second : Window{};
        if (window.get() == display_.get()) return;
        // A movie moved to another window shows its next picture there.
        takeDown();
        display_ = window;
    }
}

int MovieControl::mode() {
    if (!decoder_) return kModeNotOpen;
    if (decoder_->nothingDecodable()) {
        // A file that opened but holds no picture that can be decoded is no movie.
        close();
        return kModeNotOpen;
    }
    return playback_->playing() ? kModePlaying : kModeStopped;
}

void MovieControl::addDisplayWindow(const QString& handle, MovieDisplay* display) {
    QWidget* widget = display ? display->displayWidget() : nullptr;
    windows_[handle] = Window{widget, widget != nullptr, display};
}

void MovieControl::open() {
    close();
    if (!deviceType_.isEmpty() && deviceType_.compare(QLatin1String("AVIVideo"), Qt::CaseInsensitive) != 0) return;
    const auto file = resolve_(fileName_);
    if (!file) return;
    decoder_ = MovieDecoder::open(*file);
    if (!decoder_) return;
    playback_ = std::make_unique<Playback>(*decoder_, mixer_, clock_);
    decoder_->setFrameReadyHandler([this] { frameReady(); });
    atEnd_ = false;
    shownTime_.reset();
}

void MovieControl::close() {
    timer_.stop();
    playback_.reset();  // out of the mix before the decoder goes
    decoder_.reset();
    takeDown();
    shownTime_.reset();
    atEnd_ = false;
}

void MovieControl::prev() {
    if (!decoder_) return;
    timer_.stop();
    playback_->rewind();
    atEnd_ = false;
}

void MovieControl::play() {
    // At the end a movie stays stopped until it is rewound.
    if (!decoder_ || atEnd_ || playback_->playing()) return;
    playback_->play();
    present();
}

void MovieControl::stop() {
    if (!decoder_) return;
    playback_->pause();
    timer_.stop();
}

// Called on the decoding thread; one wake-up at a time is queued for the UI thread.
void MovieControl::frameReady() {
    if (wakePending_.exchange(true)) return;
    frameWake_.post();
}

void MovieControl::present() {
    if (!decoder_) return;
    if (decoder_->nothingDecodable()) {
        close();
        return;
    }
    const double now = playback_->position();
    if (auto frame = decoder_->takeDue(now)) {
        shownTime_ = frame->time;
        show(frame->image);
    }
    if (playback_->playing() && decoder_->videoDone() && now >= decoder_->videoEnd() && !playback_->soundClock()) {
        // Played to its end: stopped there, with the last frame left on screen.
        playback_->pause();
        atEnd_ = true;
    }
    schedule();
}

void MovieControl::schedule() {
    if (!decoder_ || !playback_->playing()) {
        timer_.stop();
        return;
    }
    const double now = playback_->position();
    std::optional<double> due = decoder_->nextFrameTime();
    if (!due && decoder_->videoDone()) due = decoder_->videoEnd();
    // Without a frame in hand the decoder's hand-over wakes us; the timer only guards.
    // Once the pictures are over and only the sound plays on, nothing is due but the
    // end, which comes with the sound: a look at the pace of the pictures is enough.
    int ms = 20;
    if (due && *due > now) ms = std::clamp(int(std::ceil((*due - now) * 1000)), 1, 40);
    else if (due) ms = 40;
    timer_.start(ms);
}

void MovieControl::show(const QImage& frame) {
    MovieDisplay* display = display_.get();
    if (!display) return;
    display->showMovieFrame(frame);
    drawn_ = true;
}

// A closed movie leaves the window to what was drawn into it.
void MovieControl::takeDown() {
    if (MovieDisplay* display = display_.get(); display && drawn_) display->clearMovieFrame();
    drawn_ = false;
}

double MovieControl::position() { return playback_ ? playback_->position() : 0; }

}  // namespace tess::video
