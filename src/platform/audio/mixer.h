#pragma once
// Sums every sound source into one stereo stream. The device callback calls mix();
// without a device, a test or benchmark calls it directly to hear what would be played.

#include "platform/audio/audio_source.h"

#include <mutex>
#include <vector>

namespace tess::audio {

class Mixer {
public:
    // Sources are not owned. removeSource() returns only once no mix() is using the
    // source any more, so the caller may destroy it right after.
    void addSource(AudioSource* source);
    void removeSource(AudioSource* source);

    // Writes `frames` interleaved stereo frames, clamped to [-1, 1].
    void mix(float* out, int frames);

private:
    std::mutex mutex_;
    std::vector<AudioSource*> sources_;
};

}  // namespace tess::audio
