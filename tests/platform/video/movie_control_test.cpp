// SPDX-License-Identifier: GPL-3.0-or-later
// The movie control on real AVI files: every old codec we can write, the sound as the
// clock, rewinding, pausing, closing, where the picture goes, and files that are not
// movies at all. Time is moved on by the test: the device's pulls from the mixer and a
// fake wall clock.
#include "app/widgets.h"
#include "platform/audio/audio_format.h"
#include "platform/game_folder.h"
#include "platform/video/movie_control.h"
#include "platform/video/movie_decoder.h"
#include "support/game_dir.h"
#include "support/movies.h"

#include <QWidget>
#include <cmath>
#include <fstream>

namespace tess::test {
namespace {

using namespace std::chrono_literals;

// Flat colours come back from the lossy codecs within a few steps.
bool close(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
           std::abs(a.blue() - b.blue()) < 30;
}

class MovieControlTest : public ::testing::Test {
protected:
    GameDir game;
    GameFolder folder{game.path()};
    audio::Mixer mixer;
    std::chrono::steady_clock::time_point now{};
    PictureBox window{nullptr};  // the picture area: a 2-pixel frame around 641 x 479
    std::unique_ptr<video::MovieControl> control;
    double loudest = 0, left = 0, right = 0;  // of the sound mixed by the last run()

    void SetUp() override {
        window.resize(645, 483);
        control = std::make_unique<video::MovieControl>(
            mixer, [this](const QString& p) { return folder.findFull(p); }, [this] { return now; });
        control->addDisplayWindow(QStringLiteral("Picture1"), &window);
    }

    void movie(const std::string& name, const MovieSpec& spec) { writeMovie(game.path() / name, spec); }

    // What the game sends to load and start a movie.
    void load(const QString& name) {
        control->command(QStringLiteral("Close"));
        control->set(QStringLiteral("DeviceType"), QStringLiteral("AVIVideo"));
        control->set(QStringLiteral("FileName"), folder.prefix() + QLatin1Char('\\') + name);
        control->set(QStringLiteral("hWndDisplay"), QStringLiteral("Picture1"));
        control->command(QStringLiteral("Open"));
        control->command(QStringLiteral("Sound"));
        control->command(QStringLiteral("Prev"));
        control->command(QStringLiteral("Play"));
    }

    // Moves time on in 10 ms steps as the device and the timer would: the decoder keeps
    // up, the device takes its sound, the control shows what is due.
    void run(double seconds) {
        Peaks peaks;
        std::vector<float> buffer(441 * audio::kChannels);
        for (int step = 0; step < int(std::lround(seconds * 100)); ++step) {
            if (video::MovieDecoder* d = control->decoder()) d->waitUntilIdle();
            now += 10ms;
            std::fill(buffer.begin(), buffer.end(), 0.0f);
            mixer.mix(buffer.data(), 441);
            peaks.add(buffer);
            control->present();
        }
        left = peaks.left;
        right = peaks.right;
        loudest = peaks.loudest();
    }

    // The middle of the movie's picture as the picture area shows it; nothing while the
    // area shows no movie.
    QColor onScreen() {
        const QImage& frame = window.movieFrame();
        if (frame.isNull()) return QColor();
        return window.grab().toImage().pixelColor(2 + frame.width() / 2, 2 + frame.height() / 2);
    }
    bool movieShown() const { return !window.movieFrame().isNull(); }
};

TEST_F(MovieControlTest, EveryOldCodecPlaysToItsLastFrameAndStops) {
    struct Row {
        const char* video;
        const char* sound;
        const char* pixels = "";
    } rows[] = {
        {"cinepak", "pcm_s16le"},  {"msvideo1", ""},           {"mjpeg", "adpcm_ima_wav"},
        {"rawvideo", "adpcm_ms"},  {"msvideo1", "libmp3lame"}, {"cinepak", "pcm_u8"},
        {"rawvideo", "", "pal8"},  {"rawvideo", "", "rgb555le"}, {"msrle", "pcm_s16le"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.video) + " " + r.pixels + " + " + (*r.sound ? r.sound : "no sound"));
        movie("avi/m.avi", {.video = r.video, .sound = r.sound, .pixelFormat = r.pixels});
        load(QStringLiteral("avi\\M.AVI"));  // names are found without regard to case
        EXPECT_EQ(control->mode(), video::kModePlaying);
        run(0.05);
        EXPECT_TRUE(close(onScreen(), frameColor(0)));
        run(0.32);  // 0.37 s: the fourth frame
        EXPECT_TRUE(close(onScreen(), frameColor(3))) << control->position() << " " << *control->shownFrameTime();
        EXPECT_EQ(loudest > 0.1, *r.sound != 0);
        EXPECT_EQ(control->mode(), video::kModePlaying);
        run(0.5);
        EXPECT_EQ(control->mode(), video::kModeStopped);
        EXPECT_TRUE(close(onScreen(), frameColor(5)));  // the last frame stays
        EXPECT_GE(control->decoder()->framesDecoded(), 6u);
        // Rewound, it starts as new: the first frame in its first colours.
        control->command(QStringLiteral("Prev"));
        run(0.01);
        EXPECT_TRUE(close(onScreen(), frameColor(0))) << onScreen().name().toStdString();
        control->command(QStringLiteral("Close"));
    }
}

TEST_F(MovieControlTest, SoundIsTheClockForAWholeMinute) {
    movie("long.avi", {.video = "msvideo1", .sound = "pcm_s16le", .frames = 600, .width = 32, .height = 24});
    load(QStringLiteral("long.avi"));
    for (int second = 1; second <= 60; ++second) {
        run(1.0);
        const double heard = second - 0.01;  // the clock trails the device by one pull
        ASSERT_NEAR(control->position(), heard, 0.011) << second;
        ASSERT_TRUE(control->shownFrameTime());
        EXPECT_LE(heard - *control->shownFrameTime(), 0.1 + 1e-6) << second;
        EXPECT_GE(heard - *control->shownFrameTime(), -1e-6) << second;
        if (second == 30) {
            // The wall clock alone moves the movie no further than the sound handed over.
            now += 5s;
            control->present();
            ASSERT_LE(control->position(), 30.0 + 1e-9);
        }
    }
}

TEST_F(MovieControlTest, SilentMovieFollowsTheWallClock) {
    movie("quiet.avi", {.video = "msvideo1", .frames = 6});
    load(QStringLiteral("quiet.avi"));
    control->decoder()->waitUntilIdle();
    now += 250ms;
    control->present();
    EXPECT_NEAR(control->position(), 0.25, 1e-9);
    EXPECT_TRUE(close(onScreen(), frameColor(2)));
}

TEST_F(MovieControlTest, SoundLongerThanThePicturesHoldsTheLastFrameUntilItEnds) {
    movie("tail.avi", {.sound = "pcm_s16le", .frames = 3, .soundSeconds = 1.0});
    load(QStringLiteral("tail.avi"));
    run(0.6);
    EXPECT_EQ(control->mode(), video::kModePlaying);
    EXPECT_TRUE(close(onScreen(), frameColor(2)));
    // Nothing is due but the end of the sound: the control looks at the pace of the
    // pictures, not every millisecond.
    ASSERT_TRUE(control->nextPresentMs());
    EXPECT_GE(*control->nextPresentMs(), 20);
    run(0.6);
    EXPECT_EQ(control->mode(), video::kModeStopped);
}

TEST_F(MovieControlTest, PrevRewindsStopPausesPlayGoesOn) {
    movie("m.avi", {.sound = "pcm_s16le"});
    load(QStringLiteral("m.avi"));
    run(0.25);
    control->command(QStringLiteral("Stop"));
    EXPECT_EQ(control->mode(), video::kModeStopped);
    const QColor paused = onScreen();
    run(1.0);
    EXPECT_EQ(loudest, 0.0);  // a stopped movie is silent
    EXPECT_EQ(onScreen(), paused);
    control->command(QStringLiteral("play"));  // the lower-case word is the same command
    EXPECT_EQ(control->mode(), video::kModePlaying);
    run(1.0);
    EXPECT_EQ(control->mode(), video::kModeStopped);

    // At its end a movie stays stopped until it is rewound.
    control->command(QStringLiteral("Play"));
    EXPECT_EQ(control->mode(), video::kModeStopped);
    control->command(QStringLiteral("Prev"));
    EXPECT_EQ(control->mode(), video::kModeStopped);
    run(0.01);
    EXPECT_TRUE(close(onScreen(), frameColor(0)));  // rewound to the first frame
    control->command(QStringLiteral("Play"));
    run(0.25);
    EXPECT_TRUE(close(onScreen(), frameColor(2)));
    EXPECT_GT(loudest, 0.1);
}

TEST_F(MovieControlTest, CloseFreesTheMovieAndItsSound) {
    movie("m.avi", {.sound = "pcm_s16le"});
    load(QStringLiteral("m.avi"));
    run(0.1);
    ASSERT_TRUE(movieShown());
    control->command(QStringLiteral("Close"));
    EXPECT_EQ(control->mode(), video::kModeNotOpen);
    EXPECT_EQ(control->decoder(), nullptr);
    EXPECT_FALSE(movieShown());  // the window shows its own picture again
    run(0.2);
    EXPECT_EQ(loudest, 0.0);
    // Commands to a closed control do nothing.
    for (const char* word : {"Prev", "Play", "Stop", "stop", "Sound"}) control->command(QString::fromUtf8(word));
    EXPECT_EQ(control->mode(), video::kModeNotOpen);
}

TEST_F(MovieControlTest, ANewLoadReplacesTheMovieWhileItDecodes) {
    movie("a.avi", {.sound = "pcm_s16le", .frames = 60});
    movie("b.avi", {.frames = 6});
    for (int i = 0; i < 20; ++i) {
        load(QStringLiteral("a.avi"));  // no wait: the decoder is busy with its first frames
        load(QStringLiteral("b.avi"));
    }
    run(0.05);
    EXPECT_TRUE(close(onScreen(), frameColor(0)));
    run(1.0);
    EXPECT_EQ(control->mode(), video::kModeStopped);
}

TEST_F(MovieControlTest, PictureSitsInsideTheFrameAtTheMoviesOwnSize) {
    QImage white(641, 479, QImage::Format_RGB32);
    white.fill(Qt::white);
    window.setPicture(white);
    movie("small.avi", {.frames = 2, .width = 160, .height = 120});
    movie("big.avi", {.frames = 2, .width = 800, .height = 600});
    load(QStringLiteral("small.avi"));
    run(0.05);
    QImage shown = window.grab().toImage();
    EXPECT_TRUE(close(shown.pixelColor(2, 2), frameColor(0)));
    EXPECT_TRUE(close(shown.pixelColor(2 + 159, 2 + 119), frameColor(0)));
    EXPECT_EQ(shown.pixelColor(2 + 160, 2 + 60), QColor(Qt::white));  // only the movie's own size
    EXPECT_EQ(shown.pixelColor(2 + 80, 2 + 120), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(64, 64, 64));  // the frame stays the frame
    load(QStringLiteral("big.avi"));
    run(0.05);
    shown = window.grab().toImage();
    EXPECT_TRUE(close(shown.pixelColor(2 + 640, 2 + 478), frameColor(0)));  // cut at the frame
    EXPECT_EQ(shown.pixelColor(644, 482), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(643, 481), QColor(212, 208, 200));

    // With no display window named, the movie still plays, unseen.
    control->command(QStringLiteral("Close"));
    control->set(QStringLiteral("hWndDisplay"), QStringLiteral("0"));
    load(QStringLiteral("small.avi"));
    control->set(QStringLiteral("hWndDisplay"), QStringLiteral("0"));
    run(0.05);
    EXPECT_FALSE(movieShown());
    EXPECT_EQ(control->mode(), video::kModePlaying);
}

// The movie draws into the picture area as into a window of its own: whatever is drawn
// into the area afterwards covers its last picture, and a movie still playing draws its
// next picture over that again.
TEST_F(MovieControlTest, WhatIsDrawnIntoTheAreaLaterCoversTheMovie) {
    QImage grey(641, 479, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    movie("m.avi", {.frames = 6});
    load(QStringLiteral("m.avi"));
    run(0.05);
    ASSERT_TRUE(close(onScreen(), frameColor(0)));

    window.setPicture(grey);  // a picture loaded while the movie plays
    EXPECT_EQ(window.grab().toImage().pixelColor(2 + 32, 2 + 24), QColor(128, 128, 128));
    run(0.1);  // the movie's next picture comes over it
    EXPECT_TRUE(close(onScreen(), frameColor(1)));

    run(1.0);
    ASSERT_EQ(control->mode(), video::kModeStopped);
    const struct {
        const char* what;
        std::function<void()> draw;
    } draws[] = {
        {"a picture", [&] { window.setPicture(grey); }},
        {"a drawing shown", [&] {
             window.image().fill(QColor(128, 128, 128));
             window.refresh();
         }},
        {"the drawing wiped", [&] { window.clearDrawing(); }},
    };
    for (const auto& d : draws) {
        SCOPED_TRACE(d.what);
        control->command(QStringLiteral("Prev"));
        run(0.01);
        ASSERT_TRUE(movieShown());
        control->command(QStringLiteral("Stop"));  // stopped, still open: its picture stays
        d.draw();
        EXPECT_FALSE(movieShown());
        EXPECT_EQ(window.grab().toImage().pixelColor(2 + 32, 2 + 24), QColor(128, 128, 128));
        EXPECT_EQ(control->mode(), video::kModeStopped);
    }
}

// Replaces the bytes that follow the `nth` `marker` + `skip` bytes.
void patch(std::string& bytes, const std::string& marker, std::size_t skip, const std::string& with, int nth = 1) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < nth; ++i) {
        at = bytes.find(marker, at == std::string::npos ? 0 : at + 1);
        ASSERT_NE(at, std::string::npos) << marker;
    }
    bytes.replace(at + marker.size() + skip, with.size(), with);
}

TEST_F(MovieControlTest, MonoSoundPlaysAtItsFullLevelOnBothSides) {
    movie("mono.avi", {.sound = "pcm_s16le", .frames = 6});
    load(QStringLiteral("mono.avi"));
    run(0.4);
    const double written = 12000.0 / 32768;  // the tone's peak in the file
    EXPECT_NEAR(left, written, 0.01);
    EXPECT_NEAR(right, written, 0.01);
}

// Sound headers that no real file has: the movie plays its pictures in their own time,
// without sound, and ends.
TEST_F(MovieControlTest, SoundWithARateOrChannelsNoFileHasIsLeftOut) {
    movie("good.avi", {.sound = "pcm_s16le", .frames = 6});
    const std::string good = game.read("good.avi");
    const struct {
        const char* name;
        std::size_t skip;  // after the sound's "strf" and its size
        std::string bytes;
    } rows[] = {
        {"1hz.avi", 4, std::string("\x01\0\0\0", 4)},
        {"2hz.avi", 4, std::string("\x02\0\0\0", 4)},
        {"huge-rate.avi", 4, std::string("\0\0\0\x40", 4)},
        {"many-channels.avi", 2, std::string("\xC8\0", 2)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string bytes = good;
        patch(bytes, "strf", 4 + r.skip, r.bytes, 2);
        game.write(r.name, bytes);
        load(QString::fromUtf8(r.name));
        EXPECT_EQ(control->mode(), video::kModePlaying);
        run(0.35);
        EXPECT_TRUE(close(onScreen(), frameColor(3)));
        EXPECT_EQ(loudest, 0.0);
        run(0.5);
        EXPECT_EQ(control->mode(), video::kModeStopped);
        control->command(QStringLiteral("Close"));
    }
}

TEST_F(MovieControlTest, FilesThatAreNoMovieShowNothingAndReadNotOpen) {
    movie("good.avi", {.video = "msvideo1", .frames = 4});
    movie("raw.avi", {.video = "rawvideo", .frames = 4});
    movie("soundonly.avi", {.video = "", .sound = "pcm_s16le", .frames = 4});
    const std::string good = game.read("good.avi");
    std::string unknownCodec = good;
    patch(unknownCodec, "strh", 8, "ZZZZ");  // the handler after "vids"
    patch(unknownCodec, "strf", 4 + 16, "ZZZZ");  // the compression of the picture header
    std::string lyingSize = game.read("raw.avi");
    patch(lyingSize, "strf", 4 + 4, std::string("\x00\x10\x00\x00", 4));  // 4096 wide: no packet fits
    game.write("unknown.avi", unknownCodec);
    game.write("lying.avi", lyingSize);
    game.write("empty.avi", "");
    game.write("text.avi", "this is not a movie\r\n");
    game.write("header.avi", good.substr(0, 64));
    game.write("wave.avi", "RIFF\x24\x00\x00\x00WAVEfmt ");
    game.write("../outside.avi", good);

    const char* names[] = {"missing.avi", "unknown.avi", "lying.avi", "empty.avi", "text.avi",
                           "header.avi",  "wave.avi",    "soundonly.avi", "..\\outside.avi"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        load(QString::fromUtf8(name));
        run(0.5);
        EXPECT_EQ(control->mode(), video::kModeNotOpen);
        EXPECT_FALSE(movieShown());
    }
    std::filesystem::remove(game.path() / ".." / "outside.avi");
}

TEST_F(MovieControlTest, AMovieThatBreaksOffStopsOnItsLastGoodFrame) {
    movie("whole.avi", {.video = "rawvideo", .sound = "pcm_s16le", .frames = 12});
    const std::string whole = game.read("whole.avi");
    game.write("cut.avi", whole.substr(0, whole.size() / 2));
    std::string damaged = whole;
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 3000; ++i) damaged[i] = char(i * 7);
    game.write("damaged.avi", damaged);

    load(QStringLiteral("cut.avi"));
    run(2.0);
    EXPECT_EQ(control->mode(), video::kModeStopped);
    ASSERT_TRUE(control->shownFrameTime());
    EXPECT_LT(*control->shownFrameTime(), 1.0);  // some frames never came
    EXPECT_TRUE(onScreen().isValid());
    // Rewinding a file without its index still works.
    control->command(QStringLiteral("Prev"));
    control->command(QStringLiteral("Play"));
    run(0.05);
    EXPECT_TRUE(close(onScreen(), frameColor(0)));

    load(QStringLiteral("damaged.avi"));
    run(2.0);
    EXPECT_EQ(control->mode(), video::kModeStopped);
}

// Every load sends Open, Prev and Play: a file without its index is read anew from the
// top for the Prev, and a Close (the next command's, a second load's) may come while
// that is under way. The file open before stays whole until the decoder is gone.
TEST_F(MovieControlTest, ClosingAMovieWhileItIsReadAnewFromTheTop) {
    movie("whole.avi", {.video = "rawvideo", .sound = "pcm_s16le", .frames = 12});
    const std::string whole = game.read("whole.avi");
    game.write("cut.avi", whole.substr(0, whole.size() / 2));
    for (int i = 0; i < 100; ++i) {
        load(QStringLiteral("cut.avi"));
        if (i % 2) control->command(QStringLiteral("Prev"));
        control->command(QStringLiteral("Close"));
        EXPECT_EQ(control->mode(), video::kModeNotOpen);
    }
    load(QStringLiteral("cut.avi"));
    run(0.05);
    EXPECT_TRUE(close(onScreen(), frameColor(0)));
}

}  // namespace
}  // namespace tess::test

namespace tess::test {
namespace {

// Found by fuzzing: a damaged file whose sound runs far ahead of its pictures. The
// decoder slept on its full sound queue and was not woken when the sound was taken,
// so the pictures (and a caller waiting for the decoder) starved.
TEST(MovieDecoderFindings, SoundFarAheadOfThePicturesNeverStallsTheDecoder) {
    auto decoder = video::MovieDecoder::open(std::filesystem::path(TESSAROON_SOURCE_DIR) /
                                             "tests/platform/video/fixtures/sound-far-ahead.avi");
    ASSERT_NE(decoder, nullptr);
    std::vector<float> sound(44100 * 2);
    for (int i = 0; i < 8 && !decoder->videoDone(); ++i) {
        decoder->waitUntilIdle();  // hung here before
        decoder->takeDue(1e9);
        decoder->readSound(sound.data(), 44100);
    }
    decoder->rewind();
    decoder->waitUntilIdle();
}

}  // namespace
}  // namespace tess::test
