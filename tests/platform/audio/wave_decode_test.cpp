// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding damaged waves: found by fuzzing the wave channel's loader.
#include "platform/audio/sound.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tess {
namespace {

// A 16-bit mono wave whose data chunk holds a single byte: less than one frame.
TEST(WaveDecode, ADataChunkShorterThanAFrameIsASoundOfNoLength) {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "short.wav";
    const std::string bytes("RIFF\x68\xac\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
                            "\x44\xac\x00\x00\x02\x00\x10\x00" "data\x01\x00\x00\x00\x00\x00",
                            46);
    std::ofstream(file, std::ios::binary) << bytes;
    const auto sound = audio::decodeWave(file);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->frames(), 0);
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// Found by fuzzing: a data chunk that claims about 4 GB in a file of a few kilobytes made
// the loader try to allocate all of it. What the file holds plays.
TEST(WaveDecode, AChunkClaimingMoreThanTheFileHoldsIsReadAsFarAsItGoes) {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "lying.wav";
    std::string bytes("RIFF\xbe\xb6\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
                      "\x44\xac\x00\x00\x02\x00\x10\x00" "data\x9a\xb6\x00\xfe",
                      44);
    bytes += std::string(4000, '\x10');  // 2000 frames of 16-bit mono at 22050 Hz
    std::ofstream(file, std::ios::binary) << bytes;
    const auto sound = audio::decodeWave(file);
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->frames(), 4000, 8);  // 2000 frames at 44.1 kHz
}

}  // namespace
}  // namespace tess
