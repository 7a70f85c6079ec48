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

#include <condition_variable>
#include <mutex>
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

// A music file still being read (a slow disk) when the player ends: the reader, once
// its read is done, must not reach the sound device the media is tearing down. (Under
// ThreadSanitizer this is a race on the device, and may touch it after it is gone.)
TEST(RealMediaShutdown, AMusicReadHeldUpWhileTheMediaEndsNeverWakesTheGoneDevice) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    writeSustainedNoteMidi(root / "midi" / "a.mid", kMidiTicksPerSecond / 4);
    ScopedEnv env{{"SDL_AUDIODRIVER", "dummy"}};
    GameFolder folder(root);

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
    // (the open gives up waiting for the read after a moment and answers at once)
    media->mciSend("Open \"" + folder.prefix() + "\\midi\\a.mid\" alias MIDI1");
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
    }
    // The read ends on a thread of its own, not ordered with the teardown.
    std::thread disk([&] {
        std::lock_guard lock(mutex);
        letGo = true;
        cv.notify_all();
    });
    media.reset();
    disk.join();
}

}  // namespace
}  // namespace tess
