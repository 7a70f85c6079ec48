// SPDX-License-Identifier: GPL-3.0-or-later
// The built plugin seen through its plain C boundary, as the player sees it: the devices
// find the game's files through the program's folder, a movie's pictures reach the
// program's window in each pixel form the decoder hands over as it is, a window that
// has gone is left alone, and a pad's actions reach whoever listens to the pads, apart
// from the devices.
#include "app/widgets.h"
#include "media_module/media_module.h"
#include "media_module/module_devices.h"
#include "platform/audio/audio_fixtures.h"
#include "platform/game_folder.h"
#include "platform/input/pad_input.h"
#include "support/game_dir.h"
#include "support/movies.h"
#include "support/virtual_pad.h"

#include <SDL.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tess {
namespace {

namespace fs = std::filesystem;

const fs::path kBuiltPlugin = fs::path(TESSAROON_BINARY_DIR) / "lib/tessaroon/tessaroon_media.so";

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

bool waitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

class MediaBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        const LoadedMediaModule loaded = loadMediaModule({kBuiltPlugin});
        ASSERT_NE(loaded.make, nullptr) << loaded.why.toStdString();
        open = loaded.make;
    }
    std::unique_ptr<ModuleDevices> devices() {
        auto media = openMedia(open, std::make_unique<MediaHostLink>(folder, std::nullopt));
        return media ? std::make_unique<ModuleDevices>(std::move(media)) : nullptr;
    }
    void playMovie(Devices& d, const QString& file) {
        d.movieCommand(QStringLiteral("Close"));
        d.movieSet(QStringLiteral("DeviceType"), QStringLiteral("AVIVideo"));
        d.movieSet(QStringLiteral("FileName"), folder.prefix() + file);
        d.movieSet(QStringLiteral("hWndDisplay"), QStringLiteral("Picture1"));
        d.movieCommand(QStringLiteral("Open"));
        d.movieCommand(QStringLiteral("Play"));
    }

    test::GameDir game;
    GameFolder folder{game.path()};
    TessMediaOpen open = nullptr;
};

TEST_F(MediaBoundary, AMoviesPicturesReachTheProgramsWindowInEachPixelForm) {
    const struct {
        const char* video;
        const char* pixels;
    } forms[] = {{"rawvideo", ""}, {"rawvideo", "pal8"}, {"rawvideo", "rgb555le"}, {"msvideo1", ""}, {"cinepak", ""}};
    auto d = devices();
    ASSERT_TRUE(d);
    PictureBox display(nullptr);
    display.resize(200, 200);
    d->addDisplayWindow(QStringLiteral("Picture1"), &display);
    for (const auto& form : forms) {
        SCOPED_TRACE(std::string(form.video) + " " + form.pixels);
        test::writeMovie(game.path() / "AVI" / "M.AVI", {.video = form.video, .frames = 4, .pixelFormat = form.pixels});
        // (the game's own name, found in the folder by the program)
        playMovie(*d, QStringLiteral("\\avi\\m.avi"));
        ASSERT_EQ(d->movieMode(), 526);
        ASSERT_TRUE(waitFor([&] { return !display.movieFrame().isNull(); }));
        EXPECT_EQ(display.movieFrame().size(), QSize(64, 48));
        const QColor shown = display.movieFrame().pixelColor(10, 10);
        bool aFrame = false;
        for (int i = 0; i < 4; ++i) aFrame = aFrame || near(shown, test::frameColor(i));
        EXPECT_TRUE(aFrame) << shown.name().toStdString();
        // Closed, the movie takes its picture away.
        d->movieCommand(QStringLiteral("Close"));
        EXPECT_TRUE(display.movieFrame().isNull());
        EXPECT_EQ(d->movieMode(), 524);
    }
}

TEST_F(MediaBoundary, AWindowThatHasGoneIsLeftAloneAndTheRequestsGoOn) {
    test::writeMovie(game.path() / "avi" / "m.avi", {.video = "rawvideo", .frames = 6});
    auto d = devices();
    ASSERT_TRUE(d);
    auto display = std::make_unique<PictureBox>(nullptr);
    d->addDisplayWindow(QStringLiteral("Picture1"), display.get());
    playMovie(*d, QStringLiteral("\\avi\\m.avi"));
    ASSERT_TRUE(waitFor([&] { return !display->movieFrame().isNull(); }));
    display.reset();
    // The pictures up to the end find no window, and nothing of them is drawn or kept.
    EXPECT_TRUE(waitFor([&] { return d->movieMode() == 525; }));
    d->movieCommand(QStringLiteral("Close"));
    EXPECT_EQ(d->movieMode(), 524);
    // A file the folder does not hold is no movie; one it holds is music, whose device
    // answers through the boundary as it does at home.
    playMovie(*d, QStringLiteral("\\avi\\none.avi"));
    EXPECT_EQ(d->movieMode(), 524);
    testing::writeSustainedNoteMidi(game.path() / "BGM" / "THEME A.MID", 960);
    EXPECT_EQ(d->mciSend(QStringLiteral("Open \"%1\\bgm\\theme a.mid\" alias MIDI1").arg(folder.prefix())), QString());
    EXPECT_EQ(d->mciSend(QStringLiteral("Status MIDI1 mode")), QStringLiteral("stopped"));
    EXPECT_FALSE(d->voicePlaying());
}

// As the player has it: the comforts listen before the plugin is there, and hear the pads
// once it is up in the background.
TEST_F(MediaBoundary, APadsActionsReachTheirListenerOnceThePluginIsUp) {
    LatePadInput pads;
    std::vector<PadEvent> got;
    pads.setPadHandler([&](PadEvent e) { got.push_back(e); });
    DeferredMedia media(realMediaModule(folder, std::nullopt, &pads));
    EXPECT_FALSE(pads.arrived());
    media.start();
    ASSERT_TRUE(waitFor([&] { return media.isReady(); }));
    ASSERT_TRUE(pads.arrived());
    // (the plugin sets SDL's pads up on a thread of its own: SDL is touched here only
    // once that is over)
    ASSERT_TRUE(waitFor([&] { return pads.setUpFinished(); }));
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    const int index = test::attachVirtualPad("boundary pad");
    ASSERT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(waitFor([&] { return SDL_GameControllerFromInstanceID(id) != nullptr; })) << "the plugin took the pad";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got, (std::vector<PadEvent>{{PadAction::Menu}}));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace tess
