// The four extras buttons of the title screen.
#include "app/main_form.h"

namespace tess {

namespace {
const QString kLocked = QStringLiteral("ゲームをクリアーしてください。");
}

// Each button loads its slot in the load menu; otherwise it opens its room once the
// room is unlocked. The rooms arrive with their own work.
void MainForm::CGImage_Click() {
    if (LoadMode) return LoadSlot(3);
    if (EndFlag[1] != 1) Label1->setText(kLocked);
}

void MainForm::SceneImage_Click() {
    if (LoadMode) return LoadSlot(4);
    if (EndFlag[2] != 1) Label1->setText(kLocked);
}

void MainForm::MusicImage_Click() {
    if (LoadMode) return LoadSlot(5);
    if (EndFlag[3] != 1) Label1->setText(kLocked);
}

void MainForm::AnimeImage_Click() {
    if (LoadMode) return LoadSlot(6);
    if (EndFlag[4] != 1) Label1->setText(kLocked);
}

void MainForm::SystemBack_Click() {}

}  // namespace tess
