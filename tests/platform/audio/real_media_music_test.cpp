// SPDX-License-Identifier: GPL-3.0-or-later
// The music side of the real media layer: real FluidSynth with a small SoundFont,
// rendered by pulling the mix directly (no sound device).

#include "platform/real_media.h"

#include "platform/audio/audio_format.h"
#include "platform/game_folder.h"
#include "platform/audio/audio_fixtures.h"
#include "platform/audio/midi_file.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tess {
namespace {

using namespace tess::testing;
using audio::kDeviceFrames;
using audio::kSampleRate;

constexpr int kPullFrames = 64;
// What is left of the reverb once the notes have died away is far below hearing.
constexpr float kSilence = 1e-4f;

class RealMediaMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeSustainedNoteMidi(root() / "midi" / "theme a.mid", kMidiTicksPerSecond / 4);   // 0.25 s
        writeSustainedNoteMidi(root() / "midi" / "long.mid", kMidiTicksPerSecond);          // 1 s
        folder = std::make_unique<GameFolder>(root());
        media = std::make_unique<RealMedia>(*folder, RealMediaOptions{testSoundFont(), false});
        media->setMusicEndedHandler([this] {
            endFrames.push_back(rendered());
            if (onEnded) onEnded();
        });
        media->settle();
    }

    std::filesystem::path root() const { return dir.path().toStdString(); }
    QString full(const QString& relative) const { return folder->prefix() + relative; }
    QString send(const QString& command) { return media->mciSend(command); }
    std::size_t rendered() const { return audio.size() / 2; }

    // Pulls the mix in small steps, letting the UI thread handle what was posted in
    // between, as its event loop would.
    void pull(double seconds, bool deliverEvents = true) {
        const std::size_t frames = std::size_t(seconds * kSampleRate);
        for (std::size_t done = 0; done < frames; done += kPullFrames) {
            const std::size_t at = audio.size();
            audio.resize(at + kPullFrames * 2);
            media->pull(audio.data() + at, kPullFrames);
            if (deliverEvents) QCoreApplication::sendPostedEvents();
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<RealMedia> media;
    std::vector<float> audio;
    std::vector<std::size_t> endFrames;
    std::function<void()> onEnded;
};

TEST_F(RealMediaMusicTest, PlaysToItsEndReportingStoppedThereAndOnlyOnce) {
    ASSERT_TRUE(media->hasSoundFont());
    EXPECT_EQ(send("Open \"" + full("\\midi\\theme a.mid") + "\" alias MIDI1"), "");
    EXPECT_EQ(send("Status MIDI1 mode"), "stopped");
    send("Play MIDI1");
    EXPECT_EQ(send("Status MIDI1 mode"), "playing");
    QString statusAtEnd;
    onEnded = [&] { statusAtEnd = send("Status MIDI1 mode"); };

    pull(2.0);

    ASSERT_EQ(endFrames.size(), 1u);
    EXPECT_EQ(statusAtEnd, "stopped");
    EXPECT_EQ(send("Status MIDI1 mode"), "stopped");
    // The end is the piece's last tick, not the synthesizer's notion of done seconds later.
    const std::size_t length = kSampleRate / 4;
    EXPECT_GE(endFrames[0], length);
    EXPECT_LT(endFrames[0], length + kDeviceFrames);
    EXPECT_GT(peak(audio, length / 4, length * 3 / 4), 0.01f);
    EXPECT_LT(peak(audio, rendered() - kSampleRate / 2, rendered()), kSilence);
}

TEST_F(RealMediaMusicTest, TheLoopWatchRestartsThePieceWithoutAGap) {
    // The form's watch pass: ask the mode, play again from the start when stopped.
    onEnded = [&] {
        if (send("Status MIDI1 mode").left(7).toLower() == "stopped") send("Play MIDI1 from 0 notify");
    };
    send("Open \"" + full("\\midi\\theme a.mid") + "\" alias MIDI1");
    send("Play MIDI1 from 0 notify");

    pull(1.1);

    const std::size_t length = kSampleRate / 4;
    ASSERT_GE(endFrames.size(), 4u);
    for (std::size_t i = 1; i < endFrames.size(); ++i) {
        const std::size_t pass = endFrames[i] - endFrames[i - 1];
        EXPECT_GE(pass, length - kPullFrames) << "pass " << i;
        EXPECT_LT(pass - length, std::size_t(kDeviceFrames)) << "pass " << i;
        // each pass sounds again
        EXPECT_GT(peak(audio, endFrames[i - 1] + length / 4, endFrames[i - 1] + length * 3 / 4), 0.01f);
    }
    EXPECT_EQ(send("Status MIDI1 mode"), "playing");
}

TEST_F(RealMediaMusicTest, OpenOnTheAliasInUseFailsAndPlayRestartsTheOpenPiece) {
    send("Open \"" + full("\\midi\\long.mid") + "\" alias MIDI1");
    send("Play MIDI1 from 0 notify");
    pull(0.5);

    // The title screen opens its theme again without closing first.
    EXPECT_EQ(send("Open \"" + full("\\midi\\theme a.mid") + "\" alias MIDI1"), "");
    send("Play MIDI1 from 0 notify");
    const std::size_t restartedAt = rendered();
    pull(1.5);

    // the one-second piece, from its start: not the quarter-second one, not its rest
    ASSERT_EQ(endFrames.size(), 1u);
    EXPECT_GE(endFrames[0], restartedAt + kSampleRate - kPullFrames);
    EXPECT_LT(endFrames[0], restartedAt + kSampleRate + kDeviceFrames);
}

TEST_F(RealMediaMusicTest, CloseAllSilencesAndClosesEverything) {
    send("Open \"" + full("\\midi\\long.mid") + "\" alias MIDI1");
    send("Play MIDI1");
    pull(0.3);
    ASSERT_GT(peak(audio, 0, rendered()), 0.01f);

    EXPECT_EQ(send("Close all"), "");
    EXPECT_EQ(send("Status MIDI1 mode"), "");
    pull(2.0);

    EXPECT_TRUE(endFrames.empty());
    EXPECT_LT(peak(audio, rendered() - kSampleRate / 2, rendered()), kSilence);
    // the alias is free for the next piece
    send("Open \"" + full("\\midi\\theme a.mid") + "\" alias MIDI1");
    EXPECT_EQ(send("Status MIDI1 mode"), "stopped");
}

TEST_F(RealMediaMusicTest, AFileThatCannotBePlayedOpensNothing) {
    writeBytes(root() / "midi" / "text.mid", "not a MIDI file at all");
    writeBytes(root() / "midi" / "cut.mid", QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\1\0", 22));
    writeSustainedNoteMidi(dir.path().toStdString() + "-outside.mid", 240);
    for (const QString& path : {full("\\midi\\nothing here.mid"), full("\\midi\\text.mid"), full("\\midi\\cut.mid"),
                                full("\\..\\" + QString::fromStdString(root().filename().string()) + "-outside.mid")}) {
        EXPECT_EQ(send("Open \"" + path + "\" alias MIDI1"), "") << path.toStdString();
        EXPECT_EQ(send("Play MIDI1 from 0 notify"), "");
        EXPECT_EQ(send("Status MIDI1 mode"), "") << path.toStdString();
    }
    std::filesystem::remove(dir.path().toStdString() + "-outside.mid");
}

// Music files that are no files, or far larger than any piece of music: refused at
// "Open" without reading them, so the window neither freezes (a FIFO) nor fills its
// memory (endless zeros, a piece padded to a gigabyte).
TEST_F(RealMediaMusicTest, WhatIsNoMusicFileIsRefusedWithoutBeingRead) {
    ASSERT_EQ(::mkfifo((root() / "midi" / "fifo.mid").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", root() / "midi" / "zero.mid");
    std::filesystem::copy_file(root() / "midi" / "long.mid", root() / "midi" / "padded.mid");
    std::filesystem::resize_file(root() / "midi" / "padded.mid", std::uintmax_t(1) << 30);  // sparse: no disk used
    for (const char* name : {"fifo.mid", "zero.mid", "padded.mid"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(send(QStringLiteral("Open \"%1\" alias MIDI1").arg(full(QStringLiteral("\\midi\\") + name))), "");
        EXPECT_EQ(send("Play MIDI1 from 0 notify"), "");
        EXPECT_EQ(send("Status MIDI1 mode"), "");  // nothing is open
    }
    // The largest file taken is still far beyond any real piece, and a real piece plays.
    EXPECT_GE(audio::kMaxMidiFileBytes, 4 << 20);
    send("Open \"" + full("\\midi\\long.mid") + "\" alias MIDI1");
    send("Play MIDI1 from 0 notify");
    EXPECT_EQ(send("Status MIDI1 mode"), "playing");
    pull(0.3);
    EXPECT_GT(peak(audio, 0, rendered()), 0.01f);
}

// A file FluidSynth cannot play fails at "Open": under the looping alias, for a second
// of rendering, there is silence, no end and so no restart, and nothing on stderr.
TEST_F(RealMediaMusicTest, ADamagedPieceUnderTheLoopingAliasIsSilenceWithoutRestartOrMessage) {
    writeGarbageEventsMidi(root() / "midi" / "garbage.mid");
    writeLyingHeaderMidi(root() / "midi" / "lying.mid");
    // a note held for 960 ticks at a tempo of zero microseconds a beat
    writeBytes(root() / "midi" / "still.mid",
               QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x18"
                          "\0\xFF\x51\x03\0\0\0\0\xC0\x13\0\x90\x3C\x64\x87\x40\x80\x3C\x40\0\xFF\x2F\0",
                          46));
    int restarts = 0;
    onEnded = [&] {  // the form's watch pass
        if (send("Status MIDI1 mode").left(7).toLower() == "stopped") {
            send("Play MIDI1 from 0 notify");
            ++restarts;
        }
    };
    for (const QString name : {"garbage.mid", "lying.mid", "still.mid"}) {
        CapturedStderr err;
        audio.clear();
        EXPECT_EQ(send("Open \"" + full("\\midi\\" + name) + "\" alias MIDI1"), "");
        EXPECT_EQ(send("Play MIDI1 from 0 notify"), "");  // the looping start
        EXPECT_EQ(send("Play MIDI1"), "");                // and the once-only one (".x")
        EXPECT_EQ(send("Status MIDI1 mode"), "") << name.toStdString();

        pull(1.0);

        EXPECT_TRUE(endFrames.empty()) << name.toStdString();
        EXPECT_EQ(restarts, 0) << name.toStdString();
        EXPECT_LT(peak(audio, 0, rendered()), kSilence) << name.toStdString();
        EXPECT_EQ(err.text(), "") << name.toStdString();
        send("Close MIDI1");
    }
}

// A piece that ends without playing a single tick (here: nothing but its end) reports
// no end: restarting it would only start the same nothing again, hundreds of times a
// second. It stays "playing", silently.
TEST_F(RealMediaMusicTest, APieceThatEndsBeforeItsFirstTickIsNeverReportedAsEnded) {
    writeBytes(root() / "midi" / "empty.mid", QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\4\0\xFF\x2F\0", 26));
    onEnded = [&] { send("Play MIDI1 from 0 notify"); };
    CapturedStderr err;
    EXPECT_EQ(send("Open \"" + full("\\midi\\empty.mid") + "\" alias MIDI1"), "");
    send("Play MIDI1 from 0 notify");

    pull(1.0);

    EXPECT_TRUE(endFrames.empty());
    EXPECT_EQ(send("Status MIDI1 mode"), "playing");
    EXPECT_LT(peak(audio, 0, rendered()), kSilence);
    EXPECT_EQ(err.text(), "");
}

TEST_F(RealMediaMusicTest, AnEndOvertakenByAStopOrARestartIsNotReported) {
    send("Open \"" + full("\\midi\\theme a.mid") + "\" alias MIDI1");
    send("Play MIDI1");
    pull(0.5, /*deliverEvents=*/false);  // ended, but the event still waits in the queue
    send("Stop MIDI1");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(endFrames.empty());

    send("Play MIDI1 from 0 notify");
    pull(0.5, false);
    send("Play MIDI1 from 0 notify");  // restarted before the end was handled
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(endFrames.empty());
    pull(0.5);
    EXPECT_EQ(endFrames.size(), 1u);
}

TEST(RealMediaWithoutSoundFont, MusicIsSilentButRunsItsCourse) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    writeSustainedNoteMidi(root / "a.mid", kMidiTicksPerSecond / 4);
    GameFolder folder(root);
    RealMediaOptions options{root / "no such font.sf2", false};
    options.searchSoundFonts = false;
    RealMedia media(folder, options);
    int ends = 0;
    media.setMusicEndedHandler([&] { ++ends; });
    media.settle();
    EXPECT_FALSE(media.hasSoundFont());

    media.mciSend("Open \"" + folder.prefix() + "\\a.mid\" alias MIDI1");
    media.mciSend("Play MIDI1");
    std::vector<float> out(std::size_t(kSampleRate / kPullFrames * kPullFrames) * 2);
    for (std::size_t at = 0; at < out.size(); at += kPullFrames * 2) media.pull(out.data() + at, kPullFrames);
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(ends, 1);
    EXPECT_EQ(media.mciSend("Status MIDI1 mode"), "stopped");
    EXPECT_LT(peak(out, 0, kSampleRate), kSilence);
}

// A damaged font earlier in the search (here the game folder's) gives way to the next
// one that loads, and the music sounds.
TEST(RealMediaSoundFontSearch, ADamagedFontGivesWayToTheNextInTheSearch) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    writeBytes(root / "broken.sf2", QByteArray("RIFF\x10\0\0\0sfbkLIST garbage", 24));
    writeSustainedNoteMidi(root / "a.mid", kMidiTicksPerSecond / 4);
    const QByteArray saved = qgetenv("TESSAROON_SOUNDFONT");
    qputenv("TESSAROON_SOUNDFONT", QByteArray::fromStdString(testSoundFont().string()));
    GameFolder folder(root);
    for (const auto& chosen : {std::optional<std::filesystem::path>{}, std::optional(root / "broken.sf2")}) {
        SCOPED_TRACE(chosen ? "chosen on the command line" : "found in the game folder");
        RealMediaOptions options{chosen, false};
        RealMedia media(folder, options);
        media.settle();
        ASSERT_TRUE(media.hasSoundFont());
        EXPECT_EQ(media.soundFontInUse(), testSoundFont());
        media.mciSend("Open \"" + folder.prefix() + "\\a.mid\" alias MIDI1");
        media.mciSend("Play MIDI1");
        std::vector<float> out(std::size_t(kSampleRate / 4 / kPullFrames * kPullFrames) * 2);
        for (std::size_t at = 0; at < out.size(); at += kPullFrames * 2) media.pull(out.data() + at, kPullFrames);
        EXPECT_GT(peak(out, 0, out.size() / 2), 0.01f);
    }
    saved.isNull() ? void(qunsetenv("TESSAROON_SOUNDFONT")) : void(qputenv("TESSAROON_SOUNDFONT", saved));
}

}  // namespace
}  // namespace tess
