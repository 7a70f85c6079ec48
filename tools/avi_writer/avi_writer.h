// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes small AVI movies with FFmpeg's encoders: the demo game's movies, and the test
// and benchmark movies in the codecs old games carried (Cinepak, MS Video 1, Motion JPEG,
// uncompressed) with PCM, ADPCM or MP3 sound, or none.

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace avi {

struct Movie {
    // An FFmpeg encoder name, or "msrle" (written here); empty: no pictures.
    std::string videoCodec = "msvideo1";
    int width = 64;
    int height = 48;
    int fps = 10;
    int frames = 10;
    std::string pixelFormat;  // empty: the encoder's first; else an FFmpeg name ("pal8")
    // The picture of frame i, at any size (it is scaled to width x height).
    std::function<QImage(int)> picture;

    std::string soundCodec;  // empty: no sound; "pcm_s16le", "adpcm_ima_wav", "adpcm_ms", "libmp3lame", ...
    int sampleRate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

// False, with the reason in `error`, when the movie cannot be written.
bool write(const std::filesystem::path& file, const Movie& movie, std::string* error = nullptr);

}  // namespace avi
