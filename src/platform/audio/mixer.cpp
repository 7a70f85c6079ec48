// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/mixer.h"

#include "platform/audio/audio_format.h"

#include <algorithm>

namespace tess::audio {

void AudioSource::announce() const {
    // The mixer pointer is read without the mixer's lock, so a source can announce from its own
    // thread; after removeSource() it is null and the announcement goes nowhere.
    if (const Mixer* mixer = mixer_.load()) mixer->announced();
}

void Mixer::addSource(AudioSource* source) {
    {
        std::lock_guard lock(mutex_);
        // A source added twice keeps one entry, so it is mixed once per call.
        if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
        source->mixer_.store(this);
    }
    // A source added with something to play (a movie's sound) starts the device.
    if (source->active()) announced();
}

void Mixer::removeSource(AudioSource* source) {
    std::lock_guard lock(mutex_);
    std::erase(sources_, source);
    source->mixer_.store(nullptr);
}

bool Mixer::mix(float* out, int frames) {
    const int samples = frames * kChannels;
    // Sources add into `out` rather than overwrite it, so it starts from silence.
    std::fill(out, out + samples, 0.0f);
    bool active = false;
    {
        std::lock_guard lock(mutex_);
        for (AudioSource* source : sources_) source->mixInto(out, frames);
        // Activity is asked after all mixing, so a source that plays out in this call already
        // counts as inactive.
        for (AudioSource* source : sources_) active = active || source->active();
    }
    // Clamping follows the sum: two sources at 0.7 give 1.4, written as 1.0.
    for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    return active;
}

bool Mixer::anyActive(const AudioSource* except) {
    std::lock_guard lock(mutex_);
    return std::any_of(sources_.begin(), sources_.end(), [except](const AudioSource* s) { return s != except && s->active(); });
}

}  // namespace tess::audio
