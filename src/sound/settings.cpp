// SPDX-License-Identifier: GPL-3.0-or-later
// The three sound settings of the "設定" menu and "state.dat".
#include "app/main_form.h"
#include "sound/settings_file.h"

#include <QAction>
#include <QMessageBox>

namespace tess {

void MainForm::ReadSettings() {
    // A lost or damaged file starts with all sound on.
    SoundSettings flags{1, 1, 1};
    if (auto path = folder_.findRecord(QStringLiteral("state.dat")))
        if (auto bytes = readRecordBytes(*path))
            if (auto parsed = parseSettings(*bytes)) flags = *parsed;
    SEFlag = flags[0];
    VoiceFlag = flags[1];
    BGMFlag = flags[2];
}

void MainForm::WriteSettings() {
    if (!writeFileAtomically(folder_.recordForWriting(QStringLiteral("state.dat")),
                             formatSettings({SEFlag, VoiceFlag, BGMFlag}))) {
        // The choice still holds for this session; say that it will not be remembered.
        media_.messageBox(tr("設定"),
                          tr("設定を保存できませんでした。\nstate.dat に書き込めません。"));
    }
}

void MainForm::ShowSettingChecks() {
    auto mark = [](uint8_t flag, QAction* on, QAction* off) {
        if (flag == 1) {
            on->setChecked(true);
            off->setChecked(false);
        } else if (flag == 0) {
            on->setChecked(false);
            off->setChecked(true);
        }
    };
    mark(SEFlag, SEOn, SEOff);
    mark(VoiceFlag, VoiceOn, VoiceOff);
    mark(BGMFlag, BgmOn, BgmOff);
}

void MainForm::SEOn_Click() { SEFlag = 1; WriteSettings(); ShowSettingChecks(); }
void MainForm::SEOff_Click() { SEFlag = 0; WriteSettings(); ShowSettingChecks(); }
void MainForm::VoiceOn_Click() { VoiceFlag = 1; WriteSettings(); ShowSettingChecks(); }
void MainForm::VoiceOff_Click() { VoiceFlag = 0; WriteSettings(); ShowSettingChecks(); }
void MainForm::BgmOn_Click() { BGMFlag = 1; WriteSettings(); ShowSettingChecks(); }
void MainForm::BgmOff_Click() { BGMFlag = 0; WriteSettings(); ShowSettingChecks(); }

}  // namespace tess
