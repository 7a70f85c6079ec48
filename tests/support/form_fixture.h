// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real main window on the offscreen platform over a temporary game folder, with the
// media seam recorded. Timers are stopped: tests call the tick handlers themselves.

#include "app/main_form.h"
#include "support/game_dir.h"
#include "support/recording_media.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace tess::test {

// A real window over `folder` and `media`, its timers stopped: tests and benchmarks call
// the tick handlers themselves.
inline std::unique_ptr<MainForm> stoppedForm(const GameFolder& folder, Media& media) {
    auto form = std::make_unique<MainForm>(folder, media);
    form->Timer1.stop();
    form->Timer2.stop();
    return form;
}

// A game folder of its own with a window over it (benchmarks; tests use FormTest).
struct FormOverGame {
    GameDir dir;
    RecordingMedia media;
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<MainForm> form;

    // The window over the folder as it is now, after it has been written.
    void open() {
        form.reset();
        folder = std::make_unique<GameFolder>(dir.path());
        form = stoppedForm(*folder, media);
    }
};

class FormTest : public ::testing::Test {
protected:
    GameDir game;
    RecordingMedia media;
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<MainForm> form;

    void start() {
        form.reset();
        media.requests.clear();
        media.ended = false;
        folder = std::make_unique<GameFolder>(game.path());
        form = stoppedForm(*folder, media);
    }
    void toTitle() {
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
    }
    // Starts the program and the story from the title's new-game button.
    void startStory() {
        start();
        toTitle();
        media.requests.clear();
        form->NewGameImage_Click();
    }
    QString page() const { return form->Label1->text(); }
    // The colour in the middle of what the picture area shows.
    QColor shown() const { return form->Picture1->image().pixelColor(320, 240); }
};

// Close enough for a JPEG of one flat colour.
inline bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

}  // namespace tess::test
