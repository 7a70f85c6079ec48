// Scene replay: a stretch of the story between two scene markers.
#include "app/main_form.h"
#include "scenario/command_text.h"
#include "scenario/scenario_error.h"

namespace tess {

bool MainForm::Check(const QString& number) {
    const auto n = wholeNumber(number);
    if (!n) throw ScenarioError::typeMismatch(QStringLiteral(".h ") + number);
    if (*n != SceneMarker + 1) return false;
    LeaveStoryForTitle();
    return true;
}

}  // namespace tess
