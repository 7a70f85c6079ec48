// Movies in the picture area through the movie control.
#include "app/main_form.h"

namespace tess {

// Movies arrive with their own work; the commands that start them already keep their
// place in the reading.
void MainForm::AVILoad(const QString&) {}
void MainForm::Timer3_Timer() {}

}  // namespace tess
