// SPDX-License-Identifier: GPL-3.0-or-later
// The wave channel and the alert voice of the real media layer, heard by pulling the mix.

#include "platform/real_media.h"

#include "platform/audio/audio_format.h"
#include "platform/game_folder.h"
#include "platform/audio/audio_fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tess {
namespace {

using namespace tess::testing;
using audio::kSampleRate;

// Flags passed to RealMedia::wave: with kOnce a wave plays through once, and with kLoop it repeats
// until another call replaces or stops it, as the tests below check.
constexpr int kOnce = 1;
constexpr int kLoop = 9;

class RealMediaWaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Lengths become frames at the 44.1 kHz mix whatever the file's own rate, channels or
        // sample size: 0.1 s gives 4410, 0.2 s gives 8820 and 0.05 s gives 2205.
        writeSineWave(root() / "se" / "door.wav", 22050, 1, 16, 0.1);         // 4410 frames at 44.1 kHz
        writeSineWave(root() / "se" / "Bell Low.wav", 11025, 1, 8, 0.2, 0.25);  // 8820 frames
        writeSineWave(root() / "voice" / "v001.wav", 44100, 2, 16, 0.05);       // 2205 frames
        folder = std::make_unique<GameFolder>(root());
        media = std::make_unique<RealMedia>(*folder, RealMediaOptions{testSoundFont(), false});
    }

    std::filesystem::path root() const { return dir.path().toStdString(); }
    QString full(const QString& relative) const { return folder->prefix() + relative; }

    // A relative path is prefixed with the game folder; nullopt passes through as no file, which
    // stops the wave. The media settles before each test goes on to pull.
    void wave(const std::optional<QString>& relative, int flags) {
        media->wave(relative ? std::optional(full(*relative)) : std::nullopt, flags);
        media->settle();
    }

    // The next `frames` frames of the mix.
    std::vector<float> pull(int frames) {
        // Interleaved stereo, two floats per frame.
        std::vector<float> out(std::size_t(frames) * 2);
        // Pulls in chunks of at most 256 frames; for 20000 frames that is 78 full chunks and a
        // last one of 32.
        for (int at = 0; at < frames; at += 256) media->pull(out.data() + at * 2, std::min(256, frames - at));
        return out;
    }

    // Frames from the first to the last audible sample.
    static int soundingFrames(const std::vector<float>& out) {
        // Both channels are scanned, and i / 2 turns a float index into a frame; with nothing
        // above 1e-3 the result is 0.
        int first = -1, last = -1;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (std::abs(out[i]) > 1e-3f) {
                if (first < 0) first = int(i / 2);
                last = int(i / 2);
            }
        }
        return first < 0 ? 0 : last - first + 1;
    }

    QTemporaryDir dir;
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<RealMedia> media;
};

TEST_F(RealMediaWaveTest, PlaysOnceAtItsOwnLengthWhateverItsFormat) {
    struct Case {
        QString name;
        int frames;
        float amplitude;
    };
    // The second case spells the folder and file in other letter cases than on disk, so lookup
    // must ignore case.
    for (const Case& c : {Case{"\\se\\door.wav", 4410, 0.5f}, Case{"\\SE\\bell low.WAV", 8820, 0.25f},
                          Case{"\\voice\\v001.wav", 2205, 0.5f}}) {
        wave(c.name, kOnce);
        const auto out = pull(20000);
        // converted whole, tail included, at the mixing rate
        EXPECT_NEAR(soundingFrames(out), c.frames, 30) << c.name.toStdString();
        EXPECT_NEAR(peak(out, 0, 20000), c.amplitude, 0.03) << c.name.toStdString();
        // Past the wave's length plus 50 frames the mix must be exactly zero, with no stray tail.
        EXPECT_EQ(peak(out, c.frames + 50, 20000), 0.0f) << c.name.toStdString();
    }
}

TEST_F(RealMediaWaveTest, ALoopKeepsPlayingPastItsLengthUntilStopped) {
    wave("\\se\\door.wav", kLoop);
    const auto out = pull(4410 * 5);
    // Each 4410-frame pass is sampled from 500 to 4000, away from its edges.
    for (int pass = 0; pass < 5; ++pass) EXPECT_GT(peak(out, pass * 4410 + 500, pass * 4410 + 4000), 0.4f) << pass;

    wave(std::nullopt, kOnce);
    EXPECT_EQ(peak(pull(4410 * 2), 0, 4410 * 2), 0.0f);
}

TEST_F(RealMediaWaveTest, ANewWaveReplacesTheOneThatPlays) {
    wave("\\se\\door.wav", kLoop);
    pull(1000);
    wave("\\se\\Bell Low.wav", kOnce);
    const auto out = pull(30000);
    // only the bell, quieter, then nothing: the loop does not come back
    EXPECT_NEAR(peak(out, 0, 8000), 0.25f, 0.03);
    // The bell lasts 8820 frames, so from 8900 on, nothing may sound.
    EXPECT_EQ(peak(out, 8900, 30000), 0.0f);
}

TEST_F(RealMediaWaveTest, AFileThatCannotBePlayedGivesTheAlertOnceUnlessToldNotTo) {
    writeBytes(root() / "se" / "broken.wav", "RIFF....WAVEjunk");
    for (const QString& name : {QString("\\se\\missing.wav"), QString("\\se\\broken.wav")}) {
        wave(name, kLoop);
        const auto out = pull(kSampleRate);
        // The alert sounds within the first tenth of a second and is gone after a fifth, so kLoop
        // does not repeat it.
        EXPECT_GT(peak(out, 0, kSampleRate / 10), 0.05f) << name.toStdString();
        EXPECT_EQ(peak(out, kSampleRate / 5, kSampleRate), 0.0f) << name.toStdString();

        wave(name, kOnce | 2 /* no default sound */);
        EXPECT_EQ(peak(pull(kSampleRate / 5), 0, kSampleRate / 5), 0.0f) << name.toStdString();
    }
}

TEST_F(RealMediaWaveTest, TheBeepSoundsBesideTheWaveWithoutStoppingIt) {
    wave("\\se\\door.wav", kLoop);
    // Each pull spans exactly one 4410-frame loop pass, so the same sample index in alone,
    // withBeep and after falls on the same point of the wave.
    const auto alone = pull(4410);
    media->alert();
    const auto withBeep = pull(4410);
    const auto after = pull(4410 * 3);

    float difference = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) difference = std::max(difference, std::abs(withBeep[i] - alone[i]));
    EXPECT_GT(difference, 0.05f);
    // the loop goes on after the beep has died away
    EXPECT_NEAR(peak(after, 4410 * 2, 4410 * 3), 0.5f, 0.03);
    float afterwards = 0;
    // Float index 4410 * 4 is frame 8820, the start of the third pass in after, which must match
    // alone sample for sample.
    for (std::size_t i = 0; i < alone.size(); ++i) afterwards = std::max(afterwards, std::abs(after[4410 * 4 + i] - alone[i]));
    EXPECT_EQ(afterwards, 0.0f);
}

}  // namespace
}  // namespace tess
