// SPDX-License-Identifier: GPL-3.0-or-later
// The sound and movie layer coming up after the first paint: nothing before it, the
// loading off the user-interface thread, and every request served as if it had been
// there all along.
#include "app/widgets.h"
#include "platform/deferred_media.h"
#include "support/recording_media.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPaintEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tess {
namespace {

// Records how often each of the two parts runs and on which thread; the prepared fields are atomic
// because the background thread writes them.
struct Probe {
    std::atomic<int> prepared{0};
    std::atomic<bool> preparedOffTheUiThread{false};
    int made = 0;
    bool madeOnTheUiThread = false;
    test::RecordingMedia* real = nullptr;

    DeferredMedia::Parts parts() {
        // The id is taken here, on the thread that calls parts(), which every test does from the
        // UI thread, so both lambdas compare against it.
        const auto ui = std::this_thread::get_id();
        return {
            [this, ui] {
                preparedOffTheUiThread = std::this_thread::get_id() != ui;
                ++prepared;
            },
            [this, ui]() -> std::unique_ptr<Devices> {
                ++made;
                madeOnTheUiThread = std::this_thread::get_id() == ui;
                auto media = std::make_unique<test::RecordingMedia>();
                // A pointer only: the unique_ptr returned below goes to the media layer, and the
                // test reads the recording media through this.
                real = media.get();
                return media;
            },
        };
    }
};

TEST(DeferredMedia, ComesUpInTheBackgroundOnceTheWindowHasBeenPainted) {
    Probe probe;
    DeferredMedia media(probe.parts());
    QWidget window;
    window.resize(64, 48);
    media.startAfterFirstPaint(&window);
    PictureBox display(nullptr);
    // The display window and the handler are given before any real media exists; the checks after
    // ready show they were passed on.
    media.addDisplayWindow(QStringLiteral("Picture1"), &display);
    int ends = 0;
    media.setMusicEndedHandler([&] { ++ends; });

    QCoreApplication::processEvents();
    EXPECT_EQ(probe.prepared, 0);  // not before the window is on screen

    QPaintEvent paint(QRect(0, 0, 64, 48));
    // sendEvent delivers the paint at once, so a count still at 0 when it returns shows the start
    // is queued after painting rather than run inside it.
    QCoreApplication::sendEvent(&window, &paint);
    EXPECT_EQ(probe.prepared, 0);  // nor during its painting
    const QDeadlineTimer deadline(10000);
    // Waits at most 10 s, waking at least every 100 ms to look again.
    while (!media.isReady() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_TRUE(media.isReady());
    EXPECT_EQ(probe.prepared, 1);
    EXPECT_TRUE(probe.preparedOffTheUiThread);
    EXPECT_EQ(probe.made, 1);
    EXPECT_TRUE(probe.madeOnTheUiThread);

    // What the form said before is what the real media now knows.
    ASSERT_TRUE(probe.real->musicEnded);
    probe.real->musicEnded();
    EXPECT_EQ(ends, 1);
    // A second paint must not start the loading again.
    QPaintEvent again(QRect(0, 0, 64, 48));
    QCoreApplication::sendEvent(&window, &again);
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.prepared, 1);
}

// Here no window is ever painted: the first request loads the media at once, on the calling
// thread, before it is answered.
TEST(DeferredMedia, AnEarlyRequestWaitsForTheRealMediaAndKeepsItsOrder) {
    Probe probe;
    DeferredMedia media(probe.parts());
    media.setMusicEndedHandler([] {});
    // Cleared so the assertion below shows the request itself created the real media.
    probe.real = nullptr;
    media.mciSend(QStringLiteral("Close MIDI1"));
    ASSERT_NE(probe.real, nullptr);
    EXPECT_EQ(probe.prepared, 1);
    EXPECT_EQ(probe.made, 1);
    probe.real->statusReply = QStringLiteral("stopped");
    EXPECT_EQ(media.mciSend(QStringLiteral("Status MIDI1 mode")), QStringLiteral("stopped"));
    // The trailing blank of the name is kept, which gives the double space in the recorded "wave"
    // line.
    media.wave(QStringLiteral("/g\\se\\door.wav "), 1);
    media.movieCommand(QStringLiteral("Close"));
    media.movieSet(QStringLiteral("FileName"), QStringLiteral("/g\\avi\\op.avi"));
    EXPECT_EQ(probe.real->requests,
              (QStringList{"mci Close MIDI1", "mci Status MIDI1 mode", "wave /g\\se\\door.wav  1", "movie Close",
                           "movie FileName=/g\\avi\\op.avi"}));
    EXPECT_TRUE(probe.real->musicEnded);
    EXPECT_EQ(probe.made, 1);
    // Started by the request, the background's own "ready" later changes nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.made, 1);
}

TEST(DeferredMedia, WithoutTheLayerItIsSilentAndNoMovieIsOpenAndItSaysWhyOnce) {
    // Preparing does nothing and making returns null, so the layer never comes up; the third part
    // supplies the reason "gone".
    DeferredMedia media({[] {}, [] { return std::unique_ptr<Devices>(); }, [] { return QStringLiteral("gone"); }});
    QStringList told;
    media.setUnavailableHandler([&](const QString& why) { told << why; });
    // No request has been made yet, so nothing has tried to load and no reason is reported.
    EXPECT_FALSE(media.alert());  // not up: nothing waits for it
    EXPECT_TRUE(told.isEmpty());
    media.setMusicEndedHandler([] {});
    EXPECT_EQ(media.mciSend(QStringLiteral("Status MIDI1 mode")), QString());
    media.wave(QStringLiteral("x.wav"), 9);
    media.movieCommand(QStringLiteral("Open"));
    EXPECT_EQ(media.movieMode(), 524);
    EXPECT_FALSE(media.alert());
    // Several requests failed, yet the reason was reported only once.
    EXPECT_EQ(told, QStringList{QStringLiteral("gone")});
}

// The media is destroyed before any paint, so the queued start never runs.
TEST(DeferredMedia, LeavingBeforeTheFirstPaintLoadsNothing) {
    Probe probe;
    {
        DeferredMedia media(probe.parts());
        QWidget window;
        media.startAfterFirstPaint(&window);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(probe.prepared, 0);
    EXPECT_EQ(probe.made, 0);
}

}  // namespace
}  // namespace tess
