// SPDX-License-Identifier: GPL-3.0-or-later
// Movies from the story: what the form asks of the movie control for ".g", ".l", ".k"
// and the picture commands, the looping watch, and a real movie in the picture area.
#include "platform/real_media.h"
#include "platform/tracing_media.h"
#include "platform/video/movie_control.h"
#include "platform/video/movie_decoder.h"
#include "support/form_fixture.h"
#include "support/movies.h"

namespace tess::test {
namespace {

using namespace std::chrono_literals;

class MovieCommands : public FormTest {
protected:
    QString path(const char* name) const { return folder->prefix() + QLatin1Char('\\') + QString::fromUtf8(name); }
    QStringList load(const char* name) const {
        return {"movie Close",
                "movie DeviceType=AVIVideo",
                "movie FileName=" + path(name),
                "movie hWndDisplay=Picture1",
                "movie Open",
                "movie Sound",
                "movie Prev",
                "movie Play"};
    }
};

TEST_F(MovieCommands, PlayOnceSendsTheLoadSequenceAndReadsOn) {
    game.script({QStringLiteral(".g avi\\Sea Gull.AVI"), QStringLiteral("after"), QStringLiteral(".k")});
    startStory();
    EXPECT_EQ(media.only("movie"), load("avi\\Sea Gull.AVI"));
    EXPECT_EQ(page(), QStringLiteral("after\r\n"));
    EXPECT_FALSE(form->Timer3.isActive());
}

TEST_F(MovieCommands, LoopWatchRestartsOnlyAStoppedMovie) {
    game.script({QStringLiteral(".l avi\\wave.AVI"), QStringLiteral("text"), QStringLiteral(".l avi\\other.AVI")});
    startStory();
    EXPECT_TRUE(form->Timer3.isActive());
    for (int mode : {524, 526, 527, 528, 529, 530}) {
        media.requests.clear();
        media.mode = mode;
        form->Timer3_Timer();
        EXPECT_TRUE(media.requests.isEmpty()) << mode;
    }
    media.mode = 525;
    form->Timer3_Timer();
    EXPECT_EQ(media.requests, (QStringList{"movie Prev", "movie play"}));
}

TEST_F(MovieCommands, PictureClosesTheMovieButTheLoopGoesOnForTheNext) {
    game.picture("data/012.jpg", QColor(30, 140, 220));
    game.script({QStringLiteral(".l avi\\a.avi"), QStringLiteral("one"), QStringLiteral(".c 12"),
                 QStringLiteral("two"), QStringLiteral(".g avi\\b.avi"), QStringLiteral("three"),
                 QStringLiteral(".l avi\\c.avi")});
    startStory();
    EXPECT_TRUE(form->Timer3.isActive());
    EXPECT_EQ(page(), QStringLiteral("three\r\n"));  // a second ".l" while looping ends the page
    const QStringList sent = media.only("movie");
    EXPECT_EQ(sent.mid(0, 8), load("avi\\a.avi"));
    EXPECT_EQ(sent.mid(8, 2), (QStringList{"movie Close", "movie stop"}));
    EXPECT_EQ(sent.mid(10), load("avi\\b.avi"));
    media.requests.clear();
    media.mode = 525;
    form->Timer3_Timer();
    EXPECT_EQ(media.requests, (QStringList{"movie Prev", "movie play"}));
}

// The whole way from the script to the screen, with the real media layer.
class MovieOnScreen : public ::testing::Test {
protected:
    GameDir game;
    std::unique_ptr<GameFolder> folder;
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<RealMedia> media;
    RecordingMedia shell;
    std::unique_ptr<TracingMedia> joined;  // the real devices and a recorded shell, as one
    std::unique_ptr<MainForm> form;

    void start() {
        form.reset();
        joined.reset();
        media.reset();
        folder = std::make_unique<GameFolder>(game.path());
        RealMediaOptions options;
        options.soundFont = std::filesystem::path("/usr/share/sounds/sf2/TimGM6mb.sf2");
        options.useDevice = false;
        options.clock = [this] { return now; };
        media = std::make_unique<RealMedia>(*folder, options);
        joined = std::make_unique<TracingMedia>(*media, shell);
        form = std::make_unique<MainForm>(*folder, *joined);
        form->Timer1.stop();
        form->Timer2.stop();
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
        form->NewGameImage_Click();
    }
    void run(double seconds) {
        std::vector<float> buffer(441 * 2);
        for (int step = 0; step < int(std::lround(seconds * 100)); ++step) {
            if (auto* d = media->movie().decoder()) d->waitUntilIdle();
            now += 10ms;
            media->pull(buffer.data(), 441);
            media->movie().present();
        }
    }
    QColor onPicture1(QPoint at) const {
        return form->Picture1->grab().toImage().pixelColor(at);
    }
};

TEST_F(MovieOnScreen, MovieShowsInThePictureAreaUntilAPictureOrMusicClosesIt) {
    writeMovie(game.path() / "avi" / "m.avi", {.sound = "pcm_s16le", .frames = 6, .width = 160, .height = 120});
    game.picture("data/012.jpg", QColor(250, 250, 250));
    game.script({QStringLiteral(".g avi\\m.avi"), QStringLiteral("one"), QStringLiteral(".k"),
                 QStringLiteral(".c 12"), QStringLiteral("two"), QStringLiteral(".k"),
                 QStringLiteral(".g avi\\m.avi"), QStringLiteral("three"), QStringLiteral(".k"),
                 QStringLiteral(".x midi\\none.mid"), QStringLiteral("four"), QStringLiteral(".k")});
    start();
    run(0.35);
    EXPECT_EQ(media->movieMode(), video::kModePlaying);
    EXPECT_TRUE(near(onPicture1({2 + 80, 2 + 60}), frameColor(3)));
    EXPECT_FALSE(near(onPicture1({2 + 200, 2 + 60}), frameColor(3)));  // only the movie's own size
    run(1.0);
    EXPECT_EQ(media->movieMode(), video::kModeStopped);
    EXPECT_TRUE(near(onPicture1({2 + 80, 2 + 60}), frameColor(5)));

    form->imgAhead_Click();  // ".c 12" closes the movie: the picture shows through
    EXPECT_EQ(media->movieMode(), video::kModeNotOpen);
    EXPECT_TRUE(near(onPicture1({2 + 80, 2 + 60}), QColor(250, 250, 250)));

    form->imgAhead_Click();
    run(0.1);
    EXPECT_EQ(media->movieMode(), video::kModePlaying);
    form->imgAhead_Click();  // ".x" sends "Close all" after the title theme: the movie goes too
    EXPECT_EQ(media->movieMode(), video::kModeNotOpen);
    EXPECT_TRUE(near(onPicture1({2 + 80, 2 + 60}), QColor(250, 250, 250)));
}

// A movie left open (played once and stopped on its last frame, or still playing) does
// not hide what later screens draw into the picture area: the title, the gallery's grid.
TEST_F(MovieOnScreen, LaterScreensDrawOverAMovieLeftOpen) {
    writeMovie(game.path() / "avi" / "m.avi", {.frames = 30, .width = 640, .height = 480});
    game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
    game.picture("Data/題名.jpg", QColor(250, 250, 250));
    game.picture("data/smallsize/nothing.jpg", QColor(20, 20, 20), {160, 120});
    game.script({QStringLiteral(".g avi\\m.avi"), QStringLiteral("one"), QStringLiteral(".k"), QStringLiteral(".E")});
    for (const bool playedOut : {true, false}) {
        SCOPED_TRACE(playedOut ? "stopped on its last frame" : "still playing");
        start();
        run(playedOut ? 3.2 : 0.15);
        ASSERT_EQ(media->movieMode(), playedOut ? video::kModeStopped : video::kModePlaying);
        const QColor movie = onPicture1({320, 240}), want = frameColor(playedOut ? 29 : 1);
        ASSERT_LT(std::abs(movie.red() - want.red()) + std::abs(movie.green() - want.green()) +
                      std::abs(movie.blue() - want.blue()), 60)
            << movie.name().toStdString() << " at " << media->movie().shownFrameTime().value_or(-1);
        form->imgAhead_Click();  // ".E": back to the title
        ASSERT_TRUE(form->TitleMode);
        EXPECT_TRUE(near(onPicture1({320, 240}), QColor(250, 250, 250)));
        form->CGImage_Click();
        EXPECT_TRUE(near(onPicture1({80, 60}), QColor(20, 20, 20)));
        if (!playedOut) {
            run(0.2);  // a movie still playing draws its next frames over the grid
            EXPECT_FALSE(near(onPicture1({80, 60}), QColor(20, 20, 20)));
        }
    }
}

}  // namespace
}  // namespace tess::test
