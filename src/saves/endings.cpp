// SPDX-License-Identifier: GPL-3.0-or-later
// The endings record that unlocks the extras rooms.
#include "app/main_form.h"
#include "saves/end_record.h"
#include "scenario/command_text.h"
#include "scenario/scenario_error.h"

namespace tess {

void MainForm::Finish(const QString& text) {
    const auto i = wholeNumber(text);
    if (!i) throw ScenarioError::typeMismatch(QStringLiteral(".f ") + text);
    if (*i < 1 || *i > kEndings) throw ScenarioError::outOfRange(QStringLiteral(".f ") + text);
    EndFlag[*i] = 1;
    WriteEndRecord();
}

void MainForm::WriteEndRecord() {
    writeRecord(QStringLiteral("endlist.dat"), formatEndRecord(EndCount, EndFlag));
}

void MainForm::ReadEndRecord() {
    // A lost record reads as all four rooms locked and is written anew at the next
    // ending, so an unlock from then on is kept.
    std::optional<EndRecord> record;
    if (auto path = folder_.findRecord(QStringLiteral("endlist.dat")))
        if (auto bytes = readRecordBytes(*path)) record = parseEndRecord(*bytes);
    if (!record) {
        EndCount = kEndings;
        return;
    }
    EndCount = record->count;
    for (int j = 1; j <= record->flagsRead; ++j) EndFlag[j] = record->flags[j];
}

}  // namespace tess
