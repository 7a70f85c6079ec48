// Save points, the six save slots and resuming.
#include "app/main_form.h"
#include "scenario/command_text.h"
#include "scenario/scenario_error.h"

namespace tess {

void MainForm::SaveDeal(const QString& text) {
    const auto v = wholeNumber(text);
    if (!v) throw ScenarioError::typeMismatch(QStringLiteral(".p ") + text);
    if (*v < -32768 || *v > 32767) throw ScenarioError::overflow(QStringLiteral(".p ") + text);
    SavePoint = static_cast<int16_t>(*v);
}

// Saving and loading slots arrive with their own work.
void MainForm::SaveSlot(int) {}
void MainForm::LoadSlot(int) {}
void MainForm::LoadPart() {}

void MainForm::LoadGameImage_Click() {
    if (LoadMode) {
        LoadSlot(2);
        return;
    }
    TitleMode = false;
    GameMode = false;
    LoadMode = true;
    ModeSelect();
}

}  // namespace tess
