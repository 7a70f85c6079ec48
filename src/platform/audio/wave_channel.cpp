// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/wave_channel.h"

#include <algorithm>

namespace tess::audio {

// The worker starts here and reads every other member, so it relies on worker_ being declared last
// in the class and so built after them.
WaveChannel::WaveChannel(std::shared_ptr<const Sound> substitute)
    : substitute_(std::move(substitute)), worker_([this] { decodeRequests(); }) {}

WaveChannel::~WaveChannel() {
    {
        std::lock_guard lock(requestMutex_);
        // Setting quit_ under requestMutex_ lets the worker's wait predicate see it, so the notify
        // below cannot slip past a worker about to sleep.
        quit_ = true;
    }
    requestCv_.notify_all();
    // Joining waits out any decode in progress; members are destroyed only after the worker has
    // stopped touching them.
    worker_.join();
}

void WaveChannel::play(const std::optional<std::filesystem::path>& file, bool loop, bool silentOnFailure) {
    // stop() raises the generation first, so a decode already in flight finds its request stale
    // and never starts playing.
    stop();
    {
        std::lock_guard lock(requestMutex_);
        // Any request still queued is overwritten, so only the latest waits. It carries the
        // generation after stop()'s increment, for example 3, while a decode of generation 2 is
        // later dropped.
        request_ = Request{generation_.load(), file, loop, silentOnFailure};
    }
    requestCv_.notify_all();
}

void WaveChannel::stop() {
    ++generation_;
    {
        std::lock_guard lock(requestMutex_);
        request_.reset();
        // When the worker is decoding, it sends this notify itself once it finishes.
        if (!decoding_) idleCv_.notify_all();
    }
    std::shared_ptr<const Sound> old;
    {
        std::lock_guard lock(playMutex_);
        old.swap(sound_);
        playing_ = false;
    }
    // `old` is freed here, on the caller's thread, never in the device callback.
}

void WaveChannel::waitUntilDecoded() {
    std::unique_lock lock(requestMutex_);
    // Both conditions are needed: a request taken off the queue but still decoding is not yet
    // playing.
    idleCv_.wait(lock, [this] { return !request_ && !decoding_; });
}

void WaveChannel::decodeRequests() {
    std::unique_lock lock(requestMutex_);
    for (;;) {
        requestCv_.wait(lock, [this] { return quit_ || request_; });
        if (quit_) return;
        const Request request = *request_;
        // Clearing the slot at once lets play() queue a newer request while this one decodes;
        // decodingOnce_ keeps voicePlaying() true for a once-sound that is still decoding.
        request_.reset();
        decoding_ = true;
        decodingOnce_ = !request.loop;
        // Decoding runs unlocked, so play(), stop() and voicePlaying() never wait on the file.
        lock.unlock();

        std::shared_ptr<const Sound> sound = request.file ? decodeWave(*request.file) : nullptr;
        bool loop = request.loop;
        if (!sound && !request.silentOnFailure) {
            sound = substitute_;
            // The substitute always plays once, even when a loop was asked for.
            loop = false;
        }
        std::shared_ptr<const Sound> old;
        bool started = false;
        {
            std::lock_guard play(playMutex_);
            // A zero-frame sound would give n = 0 in mixInto forever, and a generation changed by
            // stop() or play() means the request was overtaken.
            if (sound && sound->frames() > 0 && request.generation == generation_.load()) {
                old.swap(sound_);
                sound_ = std::move(sound);
                position_ = 0;
                loop_ = loop;
                playing_ = true;
                started = true;
            }
        }
        if (started) announce();
        // The replaced sound is released here on the worker, outside playMutex_.
        old.reset();
        sound.reset();

        lock.lock();
        decoding_ = false;
        // When a newer request is queued, waiters keep waiting for that one.
        if (!request_) idleCv_.notify_all();
    }
}

void WaveChannel::mixInto(float* out, int frames) {
    std::lock_guard lock(playMutex_);
    if (!playing_) return;
    const float* samples = sound_->samples.data();
    const int length = sound_->frames();
    int done = 0;
    while (done < frames && playing_) {
        // For example, frames 512, length 1000, position 800 gives n = 200; the sound then wraps
        // to 0 and, if looping, fills the remaining 312 frames from its start.
        const int n = std::min(frames - done, length - position_);
        for (int i = 0; i < n * kChannels; ++i) out[done * kChannels + i] += samples[position_ * kChannels + i];
        done += n;
        position_ += n;
        if (position_ >= length) {
            position_ = 0;
            playing_ = loop_;
        }
    }
}

bool WaveChannel::voicePlaying() const {
    {
        std::lock_guard lock(requestMutex_);
        // A pending or decoding once-sound counts as playing before it reaches sound_.
        if ((request_ && !request_->loop) || (decoding_ && decodingOnce_)) return true;
    }
    std::lock_guard lock(playMutex_);
    return playing_ && !loop_;
}

bool WaveChannel::active() const {
    std::lock_guard lock(playMutex_);
    return playing_;
}

void AlertVoice::mixInto(float* out, int frames) {
    int position = position_.load();
    const int length = sound_->frames();
    // A position at the length, as set in the constructor, means the beep is idle.
    if (position >= length) return;
    const int n = std::min(frames, length - position);
    const float* samples = sound_->samples.data() + position * kChannels;
    for (int i = 0; i < n * kChannels; ++i) out[i] += samples[i];
    // A beep restarted meanwhile keeps its new start.
    position_.compare_exchange_strong(position, position + n);
}

}  // namespace tess::audio
