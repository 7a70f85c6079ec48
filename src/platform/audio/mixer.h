// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sums every sound source into one stereo stream. The device callback calls mix();
// without a device, a test or benchmark calls it directly to hear what would be played.

#include "platform/audio/audio_source.h"

#include <functional>
#include <mutex>
#include <vector>

namespace tess::audio {

class Mixer {
public:
    // Sources are not owned. removeSource() returns only once no mix() is using the
    // source any more, so the caller may destroy it right after.
    void addSource(AudioSource* source);
    void removeSource(AudioSource* source);

    // Writes `frames` interleaved stereo frames, clamped to [-1, 1]. Returns whether any
    // source is still active afterwards (false: everything has been played out).
    bool mix(float* out, int frames);

    // Whether any source (but `except`) has something to play.
    bool anyActive(const AudioSource* except = nullptr);

    // Called (on any thread) when a source announces that it has become active; set by
    // whoever runs the device.
    void setActivityHandler(std::function<void()> handler) {
        std::lock_guard lock(activityMutex_);
        activity_ = std::move(handler);
    }

private:
    friend class AudioSource;
    void announced() const {
        std::lock_guard lock(activityMutex_);
        if (activity_) activity_();
    }

    std::mutex mutex_;
    std::vector<AudioSource*> sources_;
    // A source may announce itself on its own thread while the device comes or goes.
    mutable std::mutex activityMutex_;
    std::function<void()> activity_;
};

}  // namespace tess::audio
