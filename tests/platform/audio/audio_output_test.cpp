// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device as the player runs it: paused while nothing plays and running
// whenever a source has something (music, a wave, the alert, a movie's sound); music
// commands that nothing will ever render are dropped; and the looping restart measured
// on the real output path.

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/audio/audio_format.h"
#include "platform/audio/output_backend.h"
#include "platform/audio/music_renderer.h"
#include "platform/game_folder.h"
#include "platform/real_media.h"
#include "platform/video/movie_control.h"

#include "platform/audio/audio_fixtures.h"
#include "support/movies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

namespace tess {
namespace {

using namespace tess::testing;
using audio::kSampleRate;

// Handles events until `done` holds or `ms` have passed; true if it held.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(1);
    }
    return true;
}

// Sends the same music commands over and over, as a form would over a long session.
void sendManyCommands(audio::MusicRenderer& music, const std::filesystem::path& piece) {
    for (int i = 0; i < 10000; ++i) {
        music.open(piece);
        music.play(true);
        music.stop();
        music.close();
    }
}

TEST(MusicCommands, WithoutASynthesizerAreDroppedNotKept) {
    QTemporaryDir dir;
    const std::filesystem::path piece = std::filesystem::path(dir.path().toStdString()) / "a.mid";
    writeSustainedNoteMidi(piece, kMidiTicksPerSecond / 4);
    audio::MusicRenderer::Config config;
    config.soundFont = testSoundFont();
    config.synthesizer = false;
    audio::MusicRenderer music(std::move(config));
    music.start();
    music.waitUntilReady();

    sendManyCommands(music, piece);
    EXPECT_EQ(music.pendingCommands(), 0u);
    // the device still answers from its own state
    ASSERT_TRUE(music.open(piece));
    music.play(true);
    EXPECT_TRUE(music.playing());
    music.close();
    EXPECT_FALSE(music.playing());
}

TEST(MusicCommands, WithoutASoundDeviceAreDroppedNotKept) {
    ScopedEnv env{{"SDL_AUDIODRIVER", "no-such-driver"}};
    QTemporaryDir dir;
    const std::filesystem::path piece = std::filesystem::path(dir.path().toStdString()) / "a.mid";
    writeSustainedNoteMidi(piece, kMidiTicksPerSecond / 4);
    audio::Mixer mixer;
    audio::AudioOutput* out = nullptr;
    audio::MusicRenderer::Config config;
    config.soundFont = testSoundFont();
    config.wake = [&out] {
        if (out) out->wake();
    };
    audio::MusicRenderer music(std::move(config));
    {
        audio::AudioOutput output(mixer, music, /*dummyFallback=*/false);
        out = &output;
        music.start();
        output.start();
        EXPECT_FALSE(output.waitUntilOpen());
        EXPECT_FALSE(output.running());

        sendManyCommands(music, piece);
        EXPECT_EQ(music.pendingCommands(), 0u);
        music.waitUntilReady();
        sendManyCommands(music, piece);
        EXPECT_EQ(music.pendingCommands(), 0u);
        out = nullptr;
    }
}

// The outputs in their order: a driver SDL_AUDIODRIVER names and cannot open gives way
// to SDL's dummy driver, or, without that fallback, to silence; a lost server's sound goes
// to SDL.
TEST(SoundOutputs, FallBackInOneOrder) {
    const struct {
        const char* driverNamed;
        bool dummyFallback;
        bool afterLoss;
        const char* driver;
    } cases[] = {
        {"dummy", true, false, "dummy"},
        {"no-such-driver", true, false, "dummy"},
        {"no-such-driver", false, false, ""},
        {"no-such-driver", true, true, "dummy"},
        {"no-such-driver", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driverNamed) + (c.dummyFallback ? " +dummy" : "") + (c.afterLoss ? " lost" : ""));
        ScopedEnv env{{"SDL_AUDIODRIVER", c.driverNamed}};
        audio::OutputHooks hooks;
        hooks.fill = [](float* out, int frames) { std::fill_n(out, std::size_t(frames) * audio::kChannels, 0.0f); };
        hooks.dummyFallback = c.dummyFallback;
        const auto output = c.afterLoss ? audio::openOutputAfterLoss(hooks) : audio::openOutput(hooks);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->driver(), c.driver);
        EXPECT_EQ(output->plays(), *c.driver != 0);
        EXPECT_FALSE(output->failed());
        output->setRunning(true);
        output->setRunning(false);
    }
}

// A sound server's socket that takes every connection and never says a word.
class SilentServer {
public:
    explicit SilentServer(const std::filesystem::path& socketPath) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd_, 16) == 0;
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool listening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
};

TEST(SoundServer, OneThatNeverAnswersGivesWayToSdlWithinTheLimit) {
    QTemporaryDir dir;
    const std::filesystem::path socket = std::filesystem::path(dir.path().toStdString()) / "native";
    SilentServer server(socket);
    ASSERT_TRUE(server.listening());
    // No SDL driver named: the session's server first, as on a desktop.
    ScopedEnv env{{"SDL_AUDIODRIVER", ""}, {"PULSE_SERVER", QByteArray("unix:") + socket.c_str()},
                  {"HOME", dir.path().toUtf8()}, {"XDG_RUNTIME_DIR", dir.path().toUtf8()}};
    audio::Mixer mixer;
    audio::MusicRenderer::Config config;
    config.synthesizer = false;
    audio::MusicRenderer music(std::move(config));
    audio::AudioOutput output(mixer, music);
    music.start();
    output.start();
    // (generous: the limit itself is a second and a half)
    EXPECT_TRUE(waitFor([&] { return !output.driver().empty(); }, 10000)) << "still waiting for the server";
    const std::string driver = output.driver();
    EXPECT_NE(driver, "server");
    // nor SDL's ways to the same silent server
    EXPECT_NE(driver, "pulseaudio");
    EXPECT_NE(driver, "alsa");
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeSustainedNoteMidi(root() / "midi" / "a.mid", kMidiTicksPerSecond / 4);
        writeSineWave(root() / "se" / "a.wav", 22050, 1, 16, 0.15);
        test::writeMovie(root() / "avi" / "m.avi", {.sound = "pcm_s16le", .frames = 6, .fps = 10});
        folder = std::make_unique<GameFolder>(root());
    }
    std::filesystem::path root() const { return dir.path().toStdString(); }
    QString full(const QString& relative) const { return folder->prefix() + relative; }

    QTemporaryDir dir;
    std::unique_ptr<GameFolder> folder;
};

// How long `media`'s device runs from now until it pauses, in ms; -1 if it never starts
// within 500 ms or never pauses within `ms`.
double runsFor(RealMedia& media, int ms) {
    if (!waitFor([&] { return media.output()->running(); }, 500)) return -1;
    QElapsedTimer timer;
    timer.start();
    if (!waitFor([&] { return !media.output()->running(); }, ms)) return -1;
    return double(timer.elapsed());
}

TEST_F(DeviceTest, IsPausedWhileNothingPlaysAndRunsWhileAnySourceHasSound) {
    ScopedEnv env{{"SDL_AUDIODRIVER", "dummy"}};
    RealMedia media(*folder, RealMediaOptions{testSoundFont(), true});
    ASSERT_TRUE(media.output()->waitUntilOpen());
    media.settle();
    // nothing plays: the device does not run
    EXPECT_FALSE(waitFor([&] { return media.output()->running(); }, 300));

    // a wave of 0.15 s: the device runs for it, then pauses
    media.wave(full("\\se\\a.wav"), 1);
    const double wave = runsFor(media, 2000);
    EXPECT_GE(wave, 100) << "the wave was cut short";
    EXPECT_LT(wave, 1000);

    // the alert chime (0.15 s)
    media.alert();
    const double beep = runsFor(media, 2000);
    EXPECT_GE(beep, 100);
    EXPECT_LT(beep, 1000);

    // a quarter-second piece, played once: its notes, their half-second tail, then pause
    media.mciSend("Open \"" + full("\\midi\\a.mid") + "\" alias MIDI1");
    media.mciSend("Play MIDI1");
    const double music = runsFor(media, 3000);
    EXPECT_GE(music, 600);
    EXPECT_LT(music, 2500);
    EXPECT_EQ(media.mciSend("Status MIDI1 mode"), "stopped");
    media.mciSend("Close MIDI1");

    // a movie with sound: its clock moves with the sound the device takes, so the device
    // must run while it plays, and the movie must reach its end
    media.movieSet("FileName", full("\\avi\\m.avi"));
    media.movieCommand("Open");
    ASSERT_EQ(media.movieMode(), video::kModeStopped);
    EXPECT_FALSE(media.output()->running());
    media.movieCommand("Play");
    EXPECT_TRUE(waitFor([&] { return media.output()->running(); }, 500));
    EXPECT_TRUE(waitFor([&] { return media.movie().position() > 0.3; }, 3000)) << "the movie stalled";
    EXPECT_TRUE(waitFor([&] { return media.movieMode() == video::kModeStopped; }, 3000));
    EXPECT_TRUE(waitFor([&] { return !media.output()->running(); }, 1000));
    media.movieCommand("Close");

    // a looping wave keeps it running
    media.wave(full("\\se\\a.wav"), 9);
    EXPECT_TRUE(waitFor([&] { return media.output()->running(); }, 500));
    EXPECT_FALSE(waitFor([&] { return !media.output()->running(); }, 600));
    media.wave(std::nullopt, 1);
    EXPECT_TRUE(waitFor([&] { return !media.output()->running(); }, 1000));
}

// Hears the mix as the device gets it (added last, it finds the other sources' sum in
// the buffer) and counts the frames the device has taken.
class MixTap : public audio::AudioSource {
public:
    bool active() const override { return false; }  // listens only
    void mixInto(float* out, int frames) override {
        std::lock_guard lock(mutex_);
        heard_.insert(heard_.end(), out, out + frames * audio::kChannels);
    }
    std::size_t frames() {
        std::lock_guard lock(mutex_);
        return heard_.size() / 2;
    }
    std::vector<float> heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }

private:
    std::mutex mutex_;
    std::vector<float> heard_;
};

// The music is rendered well ahead of the device, but a stop is heard at once: the notes
// die away from the moment of the stop, not after what had been rendered ahead.
TEST_F(DeviceTest, AStopIsHeardAtOnceThoughTheMusicIsRenderedAhead) {
    ScopedEnv env{{"SDL_AUDIODRIVER", "dummy"}};
    writeSustainedNoteMidi(root() / "midi" / "long.mid", kMidiTicksPerSecond * 3);
    RealMedia media(*folder, RealMediaOptions{testSoundFont(), true});
    ASSERT_TRUE(media.output()->waitUntilOpen());
    media.settle();
    MixTap tap;
    media.mixer().addSource(&tap);
    media.mciSend("Open \"" + full("\\midi\\long.mid") + "\" alias MIDI1");
    media.mciSend("Play MIDI1");
    ASSERT_TRUE(waitFor([&] { return tap.frames() > std::size_t(kSampleRate / 2); }, 3000));
    media.mciSend("Stop MIDI1");
    const std::size_t stoppedAt = tap.frames();
    ASSERT_TRUE(waitFor([&] { return tap.frames() > stoppedAt + kSampleRate / 2; }, 3000));
    media.mixer().removeSource(&tap);

    const std::vector<float> heard = tap.heard();
    const float before = peak(heard, stoppedAt - kSampleRate / 10, stoppedAt);
    ASSERT_GT(before, 0.05f);
    // The device takes a period (23 ms) at a time, and the release of the organ is short:
    // 100 ms on it is far below what it was, where the rendered-ahead notes would go on.
    const float later = peak(heard, stoppedAt + kSampleRate / 10, stoppedAt + kSampleRate / 5);
    EXPECT_LT(later, before / 4) << "the notes went on after the stop";
    EXPECT_EQ(media.mciSend("Status MIDI1 mode"), "stopped");
}

// A quarter-second piece that starts with one short click (claves on the drum channel)
// and is silent for the rest: each pass is heard as a clean onset.
void writeClickMidi(const std::filesystem::path& file) {
    QByteArray track;
    track += QByteArray("\x00\xFF\x51\x03\x07\xA1\x20", 7);  // 120 beats a minute: 960 ticks a second
    track += QByteArray("\x00\x99\x4B\x7F", 4);              // claves, loudest
    track += QByteArray("\x1E\x89\x4B\x40", 4);              // off at tick 30
    track += QByteArray("\x81\x52\xFF\x2F\x00", 5);          // the end at tick 240
    QByteArray out("MThd");
    putBe(out, 6, 4); putBe(out, 0, 2); putBe(out, 1, 2); putBe(out, 480, 2);
    out += "MTrk";
    putBe(out, std::uint32_t(track.size()), 4);
    writeBytes(file, out + track);
}

// The looping restart on the real output path: SDL's disk driver at the real pace writes
// what the device plays to a file; each pass must start right where the last one ended,
// one piece's length after the one before.
TEST_F(DeviceTest, TheLoopingRestartLeavesNoGapOnTheDevice) {
    writeClickMidi(root() / "midi" / "a.mid");
    const QString output = dir.filePath("played.raw");
    ScopedEnv env{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output.toUtf8()}};
    qunsetenv("SDL_DISKAUDIODELAY");  // the device's own pace
    constexpr int kPasses = 5;
    const std::size_t length = kSampleRate / 4;
    {
        RealMedia media(*folder, RealMediaOptions{testSoundFont(), true});
        ASSERT_TRUE(media.output()->waitUntilOpen());
        media.settle();
        int ends = 0;
        QEventLoop loop;
        media.setMusicEndedHandler([&] {  // the form's watch pass
            if (++ends == kPasses) loop.quit();
            if (media.mciSend("Status MIDI1 mode").left(7).toLower() == "stopped")
                media.mciSend("Play MIDI1 from 0 notify");
        });
        media.mciSend("Open \"" + full("\\midi\\a.mid") + "\" alias MIDI1");
        media.mciSend("Play MIDI1 from 0 notify");
        QTimer::singleShot(20000, &loop, [&] { loop.exit(1); });
        ASSERT_EQ(loop.exec(), 0) << "the passes did not end";
        // The ends are rendered ahead of the device: let it play up to the last of them.
        QEventLoop more;
        QTimer::singleShot(int(audio::framesToMs(audio::kRenderAheadFrames)) + 300, &more, &QEventLoop::quit);
        more.exec();
        media.mciSend("Stop MIDI1");
        media.mciSend("Close MIDI1");
    }

    QFile played(output);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    const QByteArray bytes = played.readAll();
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    const std::size_t frames = samples.size() / 2;

    // the onsets: the first loud frame after at least 20 ms of quiet
    float loud = 0;
    for (float v : samples) loud = std::max(loud, std::abs(v));
    ASSERT_GT(loud, 0.05f) << "nothing sounded";
    const float quiet = loud / 20;
    std::vector<std::size_t> onsets;
    std::size_t quietFrames = kSampleRate;
    for (std::size_t f = 0; f < frames; ++f) {
        const bool sounding = std::max(std::abs(samples[2 * f]), std::abs(samples[2 * f + 1])) > quiet;
        if (sounding && quietFrames >= std::size_t(kSampleRate / 50)) onsets.push_back(f);
        quietFrames = sounding ? 0 : quietFrames + 1;
    }
    ASSERT_GE(onsets.size(), std::size_t(kPasses)) << "fewer passes were played";
    double gapMs = 0;
    for (int i = 1; i < kPasses; ++i) {
        const double late = audio::framesToMs(double(onsets[i] - onsets[i - 1]) - double(length));
        EXPECT_GE(late, -1.0) << "pass " << i << " started early";
        gapMs = std::max(gapMs, late);
    }
    RecordProperty("longest_gap_us", int(gapMs * 1000));
    std::printf("longest gap between passes on the device: %.2f ms\n", gapMs);
    // The end is noticed after the synthesizer's 64-frame block that reaches it, and the
    // new pass's first notes go out with a block after that: about 2.5 ms in all. A
    // restart that came too late for the music buffered ahead would leave much more.
    EXPECT_LE(gapMs, 4.0) << "a gap between passes";
}

}  // namespace
}  // namespace tess
