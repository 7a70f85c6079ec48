// SPDX-License-Identifier: GPL-3.0-or-later
// The three ways to quit and the about box.
#include "about/about_box.h"
#include "app/main_form.h"

namespace tess {

void MainForm::Form_Unload() {
    StopAllSound();
    ScenarioFile.reset();
    Ended = true;
    media_.endProgram();
}

void MainForm::EndMenu_Click() {
    StopWave();
    MciSend(QStringLiteral("Close MIDI1"));
    ScenarioFile.reset();
    Ended = true;
    media_.endProgram();
}

void MainForm::EndImage_Click() {
    if (LoadMode) {
        CGMode = SceneMode = MusicMode = GameMode = LoadMode = false;
        TitleMode = true;
        ModeSelect();
        return;
    }
    EndMenu_Click();
}

void MainForm::VerData_Click() {
    // One modeless box: a second choice brings the open one forward.
    if (!frmAbout) frmAbout = new AboutBox(this);
    frmAbout->show();
    frmAbout->raise();
    frmAbout->activateWindow();
}

}  // namespace tess
