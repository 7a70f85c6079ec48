// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/audio_output.h"
#include "platform/audio/sound.h"

#include "platform/audio/audio_format.h"
#include "platform/audio/library_log.h"
#include "platform/audio/server_stream.h"
#include "platform/trace.h"

#include <QtGlobal>
#include <SDL.h>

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
    return driver_;
}

int AudioOutput::serverLatencyMs() const {
    std::lock_guard lock(mutex_);
    return server_ ? server_->latencyMs() : 0;
}

bool AudioOutput::running() const {
    return running_.load();
}

bool AudioOutput::waitUntilOpen() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return tried_ || quit_; });
    return device_ != 0 || server_;
}

void AudioOutput::callback(void* userdata, unsigned char* stream, int length) {
    auto* self = static_cast<AudioOutput*>(userdata);
    // Everything has been played out: the render thread pauses the device.
    if (!self->mixer_.mix(reinterpret_cast<float*>(stream), length / int(sizeof(float) * kChannels))) self->wake();
}

bool AudioOutput::openDevice() {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device really takes. The device
    // opens paused.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return false;
    std::lock_guard lock(mutex_);
    device_ = device;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    return true;
}

void AudioOutput::closeDevice() {
    if (server_) {
        std::unique_ptr<ServerStream> stream;
        {
            std::lock_guard lock(mutex_);
            stream = std::move(server_);
            driver_.clear();
        }
        stream.reset();
        running_ = false;
        return;
    }
    // Closing waits for SDL's thread, which must not be left waiting for the lock.
    if (held_) SDL_UnlockAudioDevice(device_);
    held_ = false;
    std::lock_guard sdl(sdlAudioMutex());
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    running_ = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::setRunning(bool run) {
    if (run == running_.load()) return;
    if (server_) {
        server_->setRunning(run);
        running_ = run;
        return;
    }
    if (run) {
        SDL_PauseAudioDevice(device_, 0);
        // SDL's thread, waiting for the lock, plays the next period at once.
        if (held_) SDL_UnlockAudioDevice(device_);
        held_ = false;
    } else {
        SDL_PauseAudioDevice(device_, 1);
        // After the callback under way (if any), SDL's thread sleeps on the lock rather
        // than waking every period to write silence.
        SDL_LockAudioDevice(device_);
        held_ = true;
    }
    running_ = run;
}

bool AudioOutput::openServerStream(bool* unanswered) {
    // (no server, or one that refuses the stream or does not answer: SDL's drivers are
    // tried next)
    std::string why;
    auto stream = ServerStream::open(
        [this](float* out, int frames) {
            // Everything has been played out: the render thread pauses the stream.
            if (!mixer_.mix(out, frames)) wake();
        },
        [this] { wake(); }, &why, unanswered);
    if (!stream) {
        if (*unanswered) traceLine(QStringLiteral("audio: %1").arg(QString::fromStdString(why)));
        return false;
    }
    std::lock_guard lock(mutex_);
    server_ = std::move(stream);
    driver_ = "server";
    return true;
}

bool AudioOutput::openSdlDevice(bool avoidServer) {
    // SDL's audio brings its event system with it, which would take over SIGINT and
    // SIGTERM and turn them into events nobody reads: the player could then not be
    // stopped by a logout or a kill. Leave the signals alone.
    std::unique_lock sdl(sdlAudioMutex());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The desktop's mixer lists the game by its name (a sound server's client and stream).
    SDL_SetHint(SDL_HINT_APP_NAME, "Tessaroon");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tessaroon");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Tessaroon");
    routeSdlLog();
    // A server that did not answer us would not answer SDL's ways to it either, which
    // wait for it far longer: SDL's own client of it, and ALSA, whose default device on
    // a desktop is that same server (its plugin asks the server first whether it runs).
    // SDL's other drivers only, then. ("disk" and "dummy" are only ever taken by name.)
    if (avoidServer) {
        std::string others;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            const std::string name = SDL_GetAudioDriver(i);
            if (name == "pulseaudio" || name == "alsa" || name == "disk" || name == "dummy") continue;
            others += (others.empty() ? "" : ",") + name;
        }
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, others.empty() ? "dummy" : others.c_str(), SDL_HINT_OVERRIDE);
    }
    // The default driver may come up and still have no device to open (no sound card,
    // no sound server): then play into the dummy driver rather than not at all.
    bool open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openDevice();
    if (avoidServer) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!open && dummyFallback_) {
        SDL_AudioQuit();
        open = SDL_AudioInit("dummy") == 0 && openDevice();
    }
    sdl.unlock();
    if (open) {
        // The device opens paused: hold it so from the start (see setRunning).
        SDL_LockAudioDevice(device_);
        held_ = true;
    }
    return open;
}

void AudioOutput::run() {
    // A driver named in SDL_AUDIODRIVER is SDL's to open; else the sound server, when
    // the session has one, then SDL's own choice.
    bool unanswered = false;
    bool open = (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER") && openServerStream(&unanswered)) ||
                openSdlDevice(unanswered);
    if (!open) {
        traceLine(QStringLiteral("audio: no output device: %1").arg(QString::fromUtf8(SDL_GetError())));
        // Nothing will render the music: its commands must not wait for it.
        music_.abandon();
    }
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
        if (server_ && server_->failed()) {
            // The sound server has gone: play on through SDL's drivers (the dummy one at
            // worst), so that no sound waits for a stream that is no longer there.
            closeDevice();
            open = openSdlDevice(false);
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
    closeDevice();
}

}  // namespace tess::audio
