// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/audio_output.h"

#include "platform/audio/audio_format.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace tess::audio {

namespace {

// A piece that has just ended waits for its restart until the device has this little
// left; the form answers long before, so the next pass follows without a gap.
constexpr int kHoldLowWaterFrames = 2048;

}  // namespace

AudioOutput::AudioOutput(Mixer& mixer, MusicRenderer& music, bool dummyFallback)
    : mixer_(mixer), music_(music), dummyFallback_(dummyFallback), ring_(kRenderAheadFrames + 2 * kRenderChunkFrames),
      feed_(ring_) {
    mixer_.setActivityHandler([this] { wake(); });
    mixer_.addSource(&feed_);
}

AudioOutput::~AudioOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    mixer_.removeSource(&feed_);
    mixer_.setActivityHandler({});
}

void AudioOutput::start() {
    thread_ = std::thread([this] { run(); });
}

void AudioOutput::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_all();
}

std::string AudioOutput::driver() const {
    std::lock_guard lock(mutex_);
    return output_ ? output_->driver() : std::string();
}

int AudioOutput::serverLatencyMs() const {
    std::lock_guard lock(mutex_);
    return output_ ? output_->latencyMs() : 0;
}

bool AudioOutput::running() const {
    return running_.load();
}

bool AudioOutput::waitUntilOpen() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return tried_ || quit_; });
    return output_ && output_->plays();
}

OutputHooks AudioOutput::hooks() {
    OutputHooks hooks;
    hooks.fill = [this](float* out, int frames) {
        // Everything has been played out: the render thread pauses the output.
        if (!mixer_.mix(out, frames)) wake();
    };
    hooks.lost = [this] { wake(); };
    hooks.dummyFallback = dummyFallback_;
    return hooks;
}

void AudioOutput::switchTo(std::unique_ptr<OutputBackend> (*open)(const OutputHooks&)) {
    closeOutput();
    std::unique_ptr<OutputBackend> next = open(hooks());
    std::lock_guard lock(mutex_);
    output_ = std::move(next);
}

void AudioOutput::closeOutput() {
    std::unique_ptr<OutputBackend> old;
    {
        std::lock_guard lock(mutex_);
        old = std::move(output_);
    }
    // (closing waits for the output's own thread, which may be waiting for the mixer)
    old.reset();
    running_ = false;
}

void AudioOutput::setRunning(bool run) {
    if (run == running_.load()) return;
    output_->setRunning(run);
    running_ = run;
}

void AudioOutput::run() {
    switchTo(openOutput);
    bool open = output_->plays();
    // Nothing will render the music: its commands must not wait for it.
    if (!open) music_.abandon();
    {
        std::lock_guard lock(mutex_);
        tried_ = true;
    }
    cv_.notify_all();

    std::vector<float> chunk(std::size_t(kRenderChunkFrames) * kChannels);
    std::unique_lock lock(mutex_);
    while (!quit_) {
        woken_ = false;
        lock.unlock();
        if (output_->failed()) {
            // The sound server has gone: play on through SDL's drivers (the dummy one at
            // worst), so that no sound waits for a stream that is no longer there.
            switchTo(openOutputAfterLoss);
            open = output_->plays();
            if (!open) music_.abandon();
        }
        const MusicRenderer::Demand demand = open ? music_.demand() : MusicRenderer::Demand::Idle;
        // A stop is heard at once: what was rendered ahead of it goes unplayed.
        if (music_.takeCut()) ring_.discardWritten();
        feed_.wanted = demand != MusicRenderer::Demand::Idle;
        const int filled = ring_.readable();
        const int target = demand == MusicRenderer::Demand::Hold ? kHoldLowWaterFrames : kRenderAheadFrames;
        const bool renderNow = demand != MusicRenderer::Demand::Idle && filled < target;
        if (renderNow) {
            const int rendered = music_.render(chunk.data(), kRenderChunkFrames, /*stopAtEnd=*/true);
            // (a command that came meanwhile was applied before this chunk was rendered)
            if (music_.takeCut()) ring_.discardWritten();
            ring_.write(chunk.data(), rendered);
        }
        // The device runs while any source has something to play, and only then. Music
        // that starts from silence wakes it once a period of it is ready (the device
        // then takes it at once), not before: rendering on is quicker than a period.
        const bool musicReady = feed_.wanted.load() ? ring_.readable() >= kDeviceFrames || !renderNow : ring_.readable() > 0;
        const bool play = open && (musicReady || mixer_.anyActive(&feed_));
        if (open) setRunning(play);
        lock.lock();
        if (renderNow || woken_ || quit_) continue;
        if (demand == MusicRenderer::Demand::Idle) {
            // Woken by a command, a source that starts, or the device when it has played
            // everything out.
            cv_.wait(lock, [this] { return quit_ || woken_; });
        } else {
            // Playing: let the device use up a refill's worth below the target, then top
            // up in one go. At the end of a piece: wake at the low-water mark, when the
            // restart has not come, to render what follows the end.
            const int wakeAt = demand == MusicRenderer::Demand::Hold ? target : target - kRenderRefillFrames;
            const int frames = filled - wakeAt;
            const auto wait = std::chrono::microseconds(std::max<long long>(1000, (long long)(framesToMs(frames) * 1000)));
            cv_.wait_for(lock, wait, [this] { return quit_ || woken_; });
        }
    }
    lock.unlock();
    closeOutput();
}

}  // namespace tess::audio
