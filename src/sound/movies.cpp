// SPDX-License-Identifier: GPL-3.0-or-later
// Movies in the picture area through the movie control.
#include "app/main_form.h"

namespace tess {

namespace {
// The control's Mode once a movie has played to its end or been stopped.
constexpr int kModeStopped = 525;
}  // namespace

void MainForm::AVILoad(const QString& name) { PlayMovieFile(fullName(name)); }

// Opens the movie at `path` for display inside Picture1 and starts it from its first
// frame. Whatever was open before is closed first; a file that cannot be played leaves
// the control with nothing open.
void MainForm::PlayMovieFile(const QString& path) {
    media_.movieCommand(QStringLiteral("Close"));
    media_.movieSet(QStringLiteral("DeviceType"), QStringLiteral("AVIVideo"));
    media_.movieSet(QStringLiteral("FileName"), path);
    media_.movieSet(QStringLiteral("hWndDisplay"), QStringLiteral("Picture1"));
    media_.movieCommand(QStringLiteral("Open"));
    media_.movieCommand(QStringLiteral("Sound"));
    media_.movieCommand(QStringLiteral("Prev"));
    media_.movieCommand(QStringLiteral("Play"));
}

// The looping watch restarts whatever movie the control holds once it has stopped.
void MainForm::Timer3_Timer() {
    if (media_.movieMode() != kModeStopped) return;
    media_.movieCommand(QStringLiteral("Prev"));
    media_.movieCommand(QStringLiteral("play"));
}

}  // namespace tess
