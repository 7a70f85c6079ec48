// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/sound.h"

#include "platform/seq_file.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <numbers>

namespace tess::audio {

namespace {

// A chunk that claims more bytes than the file holds is cut to what is there, as a
// truncated file is read; left alone, the loader would first allocate whatever a damaged
// header claims (gigabytes for a few bytes of file).
void clampRiffChunks(std::string& bytes) {
    auto get = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return;
    if (get(4) > bytes.size() - 8) put(4, std::uint32_t(bytes.size() - 8));
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::size_t room = bytes.size() - at - 8;
        std::size_t length = get(at + 4);
        if (length > room) {
            length = room;
            put(at + 4, std::uint32_t(length));
        }
        at += 8 + length + (length & 1);
    }
}

}  // namespace

std::mutex& sdlAudioMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const Sound> decodeWave(const std::filesystem::path& file) {
    // Read through our own reader: only a regular file, never blocking on a FIFO.
    auto bytes = readFileBytes(file);
    if (!bytes || bytes->size() > std::size_t(std::numeric_limits<int>::max())) return nullptr;
    clampRiffChunks(*bytes);
    std::lock_guard sdl(sdlAudioMutex());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    if (!rw) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) return nullptr;

    // SDL_ConvertAudio rather than an SDL_AudioStream: the stream keeps back the last
    // frames of a resampled sound even when flushed.
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kChannels, kSampleRate);
    if (built < 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    const int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frameBytes <= 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    // A data chunk shorter than one frame is a sound of no length (SDL may hand back
    // no buffer at all for it).
    cvt.len = int(length) - int(length) % frameBytes;
    std::vector<Uint8> buffer(std::size_t(cvt.len) * std::size_t(cvt.len_mult) + 64);
    if (cvt.len > 0) std::memcpy(buffer.data(), data, std::size_t(cvt.len));
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    int converted = cvt.len;
    if (built > 0) {
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        converted = cvt.len_cvt;
    }

    auto sound = std::make_shared<Sound>();
    sound->samples.resize(std::size_t(converted) / sizeof(float) / kChannels * kChannels);
    if (!sound->samples.empty())
        std::memcpy(sound->samples.data(), buffer.data(), sound->samples.size() * sizeof(float));
    return sound;
}

std::shared_ptr<const Sound> makeAlertSound() {
    // Two short sine partials a fifth apart, the upper one entering a little later, each
    // with a quick attack and an exponential decay: audible but not harsh.
    constexpr double seconds = 0.15;
    const int frames = int(seconds * kSampleRate);
    auto sound = std::make_shared<Sound>();
    sound->samples.resize(std::size_t(frames) * kChannels);
    const double pi2 = 2 * std::numbers::pi;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kSampleRate;
        const double attack = std::min(1.0, t / 0.004);
        const double fadeOut = std::min(1.0, (seconds - t) / 0.01);
        double v = 0.30 * std::sin(pi2 * 880.0 * t) * std::exp(-t / 0.05);
        if (t > 0.04) {
            const double u = t - 0.04;
            v += 0.22 * std::sin(pi2 * 1318.5 * u) * std::min(1.0, u / 0.004) * std::exp(-u / 0.045);
        }
        const float s = float(v * attack * fadeOut);
        sound->samples[std::size_t(i) * 2] = s;
        sound->samples[std::size_t(i) * 2 + 1] = s;
    }
    return sound;
}

}  // namespace tess::audio
