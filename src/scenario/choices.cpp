// SPDX-License-Identifier: GPL-3.0-or-later
// Two-way choices, label lines and jumps.
#include "app/main_form.h"
#include "platform/cp932.h"
#include "scenario/scenario_error.h"

namespace tess {

// The choice block follows the command line as five lines: a target and a caption for each option,
// then one more line that is read and dropped. Running out of lines raises a scenario error, which
// asReader turns into the file error box.
void MainForm::ShowChoices() {
    media_.beep();
    txtTell->setVisible(false);
    imgAhead->setShown(false);
    for (int i : {0, 1}) imgSel[i]->setShown(true);
    for (int i : {0, 1}) {
        lblSel[i]->setVisible(true);
        lblSel[i]->setEnabled(true);
    }
    Label1->setVisible(false);
    asReader([this] {
        auto nextLine = [this]() -> QString {
            if (!ScenarioFile || ScenarioFile->atEnd()) throw ScenarioError::pastEnd(QStringLiteral("datafile"));
            return decodeCp932(ScenarioFile->readLine());
        };
        for (int i : {0, 1}) {
            ChoiceTarget[i] = nextLine();
            // The position is taken after the target line is read, so it marks where the caption
            // line starts; it is zero when no file is open.
            captionOffsets_[std::size_t(i)] = ScenarioFile ? ScenarioFile->position() : 0;
            lblSel[i]->setText(nextLine());
        }
        nextLine();  // the block's fifth line is never shown
    });
    choiceOnOffer_ = true;
    emit choiceOffered();
}

// A "Skip" target reads on as the ahead button does. Any other target is looked up as a label, and
// the reading starts there.
void MainForm::imgSel_Click(int Index) {
    if (Loading) return;
    StoryStep step(*this);
    choiceOnOffer_ = false;
    emit choiceTaken(Index);
    for (int i : {0, 1}) lblSel[i]->setText(QString());
    txtTell->setVisible(true);
    imgAhead->setShown(true);
    for (int i : {0, 1}) imgSel[i]->setShown(false);
    if (ChoiceTarget[Index] == QLatin1String("Skip")) {
        imgAhead_Click();
        return;
    }
    const QString target = ChoiceTarget[Index];
    asReader([this, &target] {
        // When no label matches, nothing further is read and the page stays as it is.
        if (JumpToLabel(target)) readPages(false);
    });
}

void MainForm::lblSel_Click(int Index) { imgSel_Click(Index); }

// The search starts from the top of the file each time, so the first line equal to "." plus the
// target wins. Reading then continues from the line after it. On a miss the file is left at its
// end.
bool MainForm::JumpToLabel(const QString& target) {
    if (!ScenarioFile) return false;
    ScenarioFile->rewind();
    while (!ScenarioFile->atEnd()) {
        const std::string_view raw = ScenarioFile->readLine();
        // Only command lines can be labels, so text lines are never decoded.
        if (raw.empty() || raw.front() != '.') continue;
        if (decodeCp932(raw.substr(1)) == target) return true;
    }
    return false;
}

}  // namespace tess
