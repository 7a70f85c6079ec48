// SPDX-License-Identifier: GPL-3.0-or-later
// The real media layer on a real SDL device: the "disk" driver writes what would be
// played to a file, as fast as it is rendered.

#include "platform/real_media.h"

#include "platform/audio/audio_output.h"

#include "platform/game_folder.h"
#include "platform/audio/audio_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

namespace tess {
namespace {

using namespace tess::testing;

TEST(RealMediaDevice, PlaysMusicAndWavesThroughTheDeviceAndReportsTheEnd) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    writeSustainedNoteMidi(root / "midi" / "a.mid", kMidiTicksPerSecond / 4);
    writeSineWave(root / "se" / "a.wav", 22050, 1, 16, 0.1);
    const QString output = dir.filePath("played.raw");
    ScopedEnv env{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output.toUtf8()}, {"SDL_DISKAUDIODELAY", "0"}};

    GameFolder folder(root);
    QEventLoop loop;
    int ends = 0;
    {
        RealMedia media(folder, RealMediaOptions{testSoundFont(), true});
        media.setMusicEndedHandler([&] {
            ++ends;
            EXPECT_EQ(media.mciSend("Status MIDI1 mode"), "stopped");
            loop.quit();
        });
        media.wave(folder.prefix() + "\\se\\a.wav", 1);
        media.mciSend("Open \"" + folder.prefix() + "\\midi\\a.mid\" alias MIDI1");
        media.mciSend("Play MIDI1");
        EXPECT_EQ(media.mciSend("Status MIDI1 mode"), "playing");
        QTimer::singleShot(20000, &loop, [&] { loop.exit(1); });  // only if the end never comes
        EXPECT_EQ(loop.exec(), 0);
        // The end is reported when it is rendered, ahead of the device: the device plays
        // on to it and through the notes' tail, then pauses.
        QElapsedTimer waited;
        waited.start();
        while (media.output()->running() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(media.output()->running());
    }
    EXPECT_EQ(ends, 1);

    QFile played(output);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    const QByteArray bytes = played.readAll();
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    // the piece (a quarter second) went out through the device, and something sounded
    EXPECT_GE(samples.size() / 2, std::size_t(44100 / 4));
    EXPECT_GT(peak(samples, 0, samples.size() / 2), 0.05f);
}

// One round: the media ends while a music read is held up (see below).
void endWhileAReadIsHeldUp(const GameFolder& folder) {
    std::mutex mutex;
    std::condition_variable cv;
    bool held = false, letGo = false;
    RealMediaOptions options{testSoundFont(), true};
    options.searchSoundFonts = false;
    options.gamepads = false;
    options.beforeMusicRead = [&] {
        std::unique_lock lock(mutex);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return letGo; });
    };
    auto media = std::make_unique<RealMedia>(folder, std::move(options));
    ASSERT_TRUE(media->output()->waitUntilOpen());

    // The device's last act is to let go of the mixer's activity handler: a handler of
    // ours (waking the device as its own does) marks it, without any ordering.
    std::atomic<bool> deviceGone{false};
    struct MarkGone {
        std::atomic<bool>* gone;
        ~MarkGone() { gone->store(true, std::memory_order_relaxed); }
    };
    {
        auto mark = std::make_shared<MarkGone>(MarkGone{&deviceGone});
        media->mixer().setActivityHandler([out = media->output(), mark] { out->wake(); });
    }

    // (the open gives up waiting for the read after a moment and answers at once)
    media->mciSend("Open \"" + folder.prefix() + "\\midi\\a.mid\" alias MIDI1");
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
    }
    std::thread disk([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!deviceGone.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        std::lock_guard lock(mutex);
        letGo = true;
        cv.notify_all();
    });
    media.reset();
    disk.join();
}

// A music file still being read (a slow disk) when the player ends: the reader, once
// its read is done, must not reach the sound device the media is tearing down. The read
// is held up until the device is gone, or for a moment when the teardown waits for the
// read first; what lets it go is not ordered with the teardown, as a disk is not. (Under
// ThreadSanitizer a reader that wakes the device then is a race on the device; a few
// rounds, as one may happen to miss it.)
TEST(RealMediaShutdown, AMusicReadHeldUpWhileTheMediaEndsNeverWakesTheGoneDevice) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    writeSustainedNoteMidi(root / "midi" / "a.mid", kMidiTicksPerSecond / 4);
    ScopedEnv env{{"SDL_AUDIODRIVER", "dummy"}};
    GameFolder folder(root);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        endWhileAReadIsHeldUp(folder);
    }
}

}  // namespace
}  // namespace tess
