// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small AVI movies for tests: frame i is one flat colour, so what is on screen tells
// which frame it is, and the sound is a steady tone.

#include "avi_writer/avi_writer.h"

#include <QColor>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <algorithm>

namespace tess::test {

// The colour of frame i: far enough apart to survive the old lossy codecs.
inline QColor frameColor(int i) {
    static const QColor colors[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 220),
                                    QColor(230, 220, 40), QColor(30, 210, 220), QColor(210, 40, 200)};
    return colors[i % 6];
}

// The loudest sample on each side of interleaved stereo blocks, kept over many.
struct Peaks {
    double left = 0, right = 0;
    void add(const std::vector<float>& stereo) {
        for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
            left = std::max(left, double(std::abs(stereo[i])));
            right = std::max(right, double(std::abs(stereo[i + 1])));
        }
    }
    double loudest() const { return std::max(left, right); }
};

struct MovieSpec {
    std::string video = "msvideo1";
    std::string sound;  // empty: silent
    int frames = 6;
    int fps = 10;
    int width = 64;
    int height = 48;
    int sampleRate = 22050;
    double soundSeconds = -1;  // default: as long as the pictures
    std::string pixelFormat;   // empty: the encoder's own
};

// A movie's sound (mono, at spec.sampleRate): a steady 440 Hz tone.
inline std::vector<int16_t> movieTone(const MovieSpec& spec) {
    const double seconds = spec.soundSeconds >= 0 ? spec.soundSeconds : double(spec.frames) / spec.fps;
    std::vector<int16_t> samples;
    for (int k = 0; k < int(seconds * spec.sampleRate); ++k)
        samples.push_back(int16_t(12000 * std::sin(2 * 3.14159265358979 * 440 * k / spec.sampleRate)));
    return samples;
}

inline void writeMovie(const std::filesystem::path& file, const MovieSpec& spec) {
    avi::Movie m;
    m.videoCodec = spec.video;
    m.width = spec.width;
    m.height = spec.height;
    m.fps = spec.fps;
    m.frames = spec.frames;
    m.pixelFormat = spec.pixelFormat;
    m.picture = [&](int i) {
        QImage img(spec.width, spec.height, QImage::Format_RGB32);
        img.fill(frameColor(i));
        return img;
    };
    if (!spec.sound.empty()) {
        m.soundCodec = spec.sound;
        m.sampleRate = spec.sampleRate;
        m.channels = 1;
        m.samples = movieTone(spec);
    }
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(avi::write(file, m, &error)) << error;
}

}  // namespace tess::test
