#include "platform/audio/mixer.h"

#include "platform/audio/audio_format.h"

#include <algorithm>

namespace tess::audio {

void Mixer::addSource(AudioSource* source) {
    std::lock_guard lock(mutex_);
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Mixer::removeSource(AudioSource* source) {
    std::lock_guard lock(mutex_);
    std::erase(sources_, source);
}

void Mixer::mix(float* out, int frames) {
    const int samples = frames * kChannels;
    std::fill(out, out + samples, 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (AudioSource* source : sources_) source->mixInto(out, frames);
    }
    for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace tess::audio
