// SPDX-License-Identifier: GPL-3.0-or-later
// What the extras rooms share: the message of a locked room and the way back to the title.
#include "app/main_form.h"

namespace tess {

void MainForm::showLocked() { Label1->setText(QStringLiteral("ゲームをクリアーしてください。")); }

// Back one level: from a full-size picture to its gallery page, from any room to the
// title screen. Leaving a list room also stops the room's music (the title theme then
// starts again); leaving the gallery leaves the music alone.
void MainForm::SystemBack_Click() {
    if (AnimeMode) {
        media_.movieCommand(QStringLiteral("Stop"));
        media_.movieCommand(QStringLiteral("Close"));
    }
    if (CGMode) {
        if (CGFullView) {
            CGFullView = false;
            Shape1->show();
            ShowCGPage();
            return;
        }
        TitleMode = true;
        CGMode = SceneMode = MusicMode = LoadMode = GameMode = false;
        ModeSelect();
        return;
    }
    StopMusic();
    TitleMode = true;
    CGMode = SceneMode = MusicMode = LoadMode = GameMode = AnimeMode = false;
    ModeSelect();
}

}  // namespace tess
