// SPDX-License-Identifier: GPL-3.0-or-later
// Scene replay: a stretch of the story between two scene markers, shown on the story
// screen and followed by the title screen.
#include "app/main_form.h"
#include "scenario/command_text.h"
#include "scenario/scenario_error.h"

namespace tess {

void MainForm::StartSceneReplay() {
    StoryStep step(*this);
    CGMode = SceneMode = MusicMode = LoadMode = false;
    TitleMode = false;
    GameMode = true;
    ModeSelect();
    Loading = true;
    SceneMode = true;
    // The loading picture covers the search for the scene. Without it the area goes
    // black rather than keeping the title picture on the story screen.
    if (auto img = tryLoadPicture(QStringLiteral("\\data\\nowload.jpg"))) {
        Picture1->setPicture(*img);
    } else {
        QImage black(640, 480, QImage::Format_RGB32);
        black.fill(Qt::black);
        Picture1->setPicture(black);
    }
    Picture1->refresh();
    StopAllSound();
    asReader([this] {
        auto path = folder_.find(QStringLiteral("datafile"));
        if (!path) throw ScenarioError::fileNotFound(QStringLiteral("datafile"));
        ScenarioFile = LineReader::open(*path);
        if (!ScenarioFile) throw ScenarioError::unreadable(QStringLiteral("datafile"));
        // The start marker is found by its exact text: "h 5" starts the scene, "h 05",
        // "h 5 " and "H 5" do not. Lines are compared as bytes, undecoded.
        const std::string marker = "h " + std::to_string(SceneMarker);
        while (!ScenarioFile->atEnd()) {
            const std::string_view line = ScenarioFile->readLine();
            if (line.empty() || line.front() != '.' || line.substr(1) != marker) continue;
            imgAhead->setShown(true);
            storyBegins();
            readPages(false);
            return;
        }
        // No such scene: the loading picture stays, and the menus still lead out.
    });
    Loading = false;
}

bool MainForm::Check(const QString& number) {
    // End markers are compared as numbers, so "06" ends the scene that "5" started.
    const auto n = wholeNumber(number);
    if (!n) throw ScenarioError::typeMismatch(QStringLiteral(".h ") + number);
    if (*n != SceneMarker + 1) return false;
    LeaveStoryForTitle();
    return true;
}

}  // namespace tess
