// Animated transitions between two numbered pictures, drawn on the 50 ms timer.
#include "app/main_form.h"

namespace tess {

// The transitions arrive with their own work; until then they draw nothing.
void MainForm::EffectA(const QString&) {}
void MainForm::EffectB(const QString&) {}
void MainForm::EffectC(const QString&) {}
void MainForm::Timer1_Timer() {}

}  // namespace tess
