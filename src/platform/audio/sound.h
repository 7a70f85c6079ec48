// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound held whole in memory in the mixing format.

#include "platform/audio/audio_format.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace tess::audio {

struct Sound {
    std::vector<float> samples;  // interleaved stereo at kSampleRate
    int frames() const { return int(samples.size() / kChannels); }
};

// Decodes a RIFF WAVE file (8/16-bit PCM, IMA or MS ADPCM, ...) and converts it to the
// mixing format. Nothing when the file cannot be read or is not a playable wave.
std::shared_ptr<const Sound> decodeWave(const std::filesystem::path& file);

// The short alert sound of the player: a soft two-tone chime of about 150 ms.
std::shared_ptr<const Sound> makeAlertSound();

// SDL's set-up and tear-down of its audio and its wave loader read and write the same
// unguarded state (hints, driver strings): they run one at a time under this lock.
std::mutex& sdlAudioMutex();

}  // namespace tess::audio
