#pragma once
// A single-producer, single-consumer ring of interleaved stereo frames. The render
// thread writes, the device callback reads; neither ever waits for the other.

#include "platform/audio/audio_format.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace tess::audio {

class FrameRing {
public:
    explicit FrameRing(int capacityFrames) : samples_(std::size_t(capacityFrames) * kChannels), capacity_(capacityFrames) {}

    int capacity() const { return capacity_; }

    int readable() const {
        return int(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
    }
    int writable() const { return capacity_ - readable(); }

    // Producer: appends up to `frames` frames; returns how many fitted.
    int write(const float* in, int frames) {
        const std::size_t w = written_.load(std::memory_order_relaxed);
        const int n = std::min(frames, capacity_ - int(w - read_.load(std::memory_order_acquire)));
        for (int i = 0; i < n; ++i) {
            const std::size_t at = ((w + i) % capacity_) * kChannels;
            samples_[at] = in[i * kChannels];
            samples_[at + 1] = in[i * kChannels + 1];
        }
        written_.store(w + n, std::memory_order_release);
        return n;
    }

    // Consumer: adds up to `frames` frames to `out`; returns how many there were.
    int addTo(float* out, int frames) {
        const std::size_t r = read_.load(std::memory_order_relaxed);
        const int n = std::min(frames, int(written_.load(std::memory_order_acquire) - r));
        for (int i = 0; i < n; ++i) {
            const std::size_t at = ((r + i) % capacity_) * kChannels;
            out[i * kChannels] += samples_[at];
            out[i * kChannels + 1] += samples_[at + 1];
        }
        read_.store(r + n, std::memory_order_release);
        return n;
    }

private:
    std::vector<float> samples_;
    int capacity_;
    std::atomic<std::size_t> written_{0};
    std::atomic<std::size_t> read_{0};
};

}  // namespace tess::audio
