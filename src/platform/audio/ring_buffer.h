// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single-producer, single-consumer ring of interleaved stereo frames. The render
// thread writes, the device callback reads; neither ever waits for the other.

#include "platform/audio/audio_format.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <vector>

namespace tess::audio {

class FrameRing {
public:
    // Holds at least `capacityFrames` frames (rounded up to a power of two, so that a
    // position is a mask away from its place).
    explicit FrameRing(int capacityFrames)
        : capacity_(int(std::bit_ceil(unsigned(capacityFrames)))),
          mask_(std::size_t(capacity_) - 1),
          samples_(std::size_t(capacity_) * kChannels) {}

    int capacity() const { return capacity_; }

    // Frames written and not yet taken (nor discarded).
    int readable() const {
        const std::size_t w = written_.load(std::memory_order_acquire);
        return int(w - std::min(w, std::max(read_.load(std::memory_order_acquire), discard_.load(std::memory_order_acquire))));
    }

    // Producer: nothing written so far is to be played any more; the consumer skips it.
    void discardWritten() { discard_.store(written_.load(std::memory_order_relaxed), std::memory_order_release); }

    // Producer: appends up to `frames` frames; returns how many fitted.
    int write(const float* in, int frames) {
        const std::size_t w = written_.load(std::memory_order_relaxed);
        // Room is counted from what the consumer has taken, discarded frames included:
        // it may still be reading them.
        const int n = std::min(frames, capacity_ - int(w - read_.load(std::memory_order_acquire)));
        const std::size_t at = w & mask_;
        const int first = std::min(n, int(std::size_t(capacity_) - at));
        std::copy_n(in, first * kChannels, samples_.data() + at * kChannels);
        std::copy_n(in + first * kChannels, (n - first) * kChannels, samples_.data());
        written_.store(w + n, std::memory_order_release);
        return n;
    }

    // Consumer: adds up to `frames` frames to `out`; returns how many there were.
    int addTo(float* out, int frames) {
        const std::size_t r = std::max(read_.load(std::memory_order_relaxed), discard_.load(std::memory_order_acquire));
        const int n = std::min(frames, int(written_.load(std::memory_order_acquire) - r));
        const std::size_t at = r & mask_;
        const int first = std::min(n, int(std::size_t(capacity_) - at));
        add(out, samples_.data() + at * kChannels, first * kChannels);
        add(out + first * kChannels, samples_.data(), (n - first) * kChannels);
        read_.store(r + n, std::memory_order_release);
        return n;
    }

private:
    static void add(float* out, const float* in, int samples) {
        for (int i = 0; i < samples; ++i) out[i] += in[i];
    }

    int capacity_;
    std::size_t mask_;
    std::vector<float> samples_;
    std::atomic<std::size_t> written_{0};
    std::atomic<std::size_t> read_{0};
    std::atomic<std::size_t> discard_{0};  // frames before this are not played
};

}  // namespace tess::audio
