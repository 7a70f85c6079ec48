// SPDX-License-Identifier: GPL-3.0-or-later
// The picture command and the record of pictures seen.
#include "app/main_form.h"
#include "pictures/cg_naming.h"
#include "pictures/cg_record.h"
#include "scenario/command_text.h"
#include "scenario/scenario_error.h"

namespace tess {

void MainForm::CGLoad(const QString& text) {
    const auto n = wholeNumber(text);
    if (!n) throw ScenarioError::typeMismatch(QStringLiteral(".c ") + text);
    if (*n < 1 || *n > kCGPictures) throw ScenarioError::outOfRange(QStringLiteral(".c ") + text);
    CGSeen[*n] = true;
    WriteCGRecord();
    const QString name = cgName(*n, text);
    Picture1->setPicture(loadPicture(name));
    Picture1->refresh();
    pictureNow_.assignedFile = name;
    pictureNow_.assignedHeld = QImage();
    pictureNow_.area = PictureSource::Area::Assigned;
    pictureNow_.areaHeld = QImage();
}

void MainForm::WriteCGRecord() {
    writeRecord(QStringLiteral("cgmode.dat"), formatCGRecord(CGCount, CGSeen));
}

void MainForm::ReadCGRecord() {
    // A lost record reads as all 250 pictures unseen; it is written anew at the first
    // picture shown, so nothing seen from then on is lost.
    std::optional<CGRecord> record;
    if (auto path = folder_.findRecord(QStringLiteral("cgmode.dat")))
        if (auto bytes = readRecordBytes(*path)) record = parseCGRecord(*bytes);
    if (!record) {
        CGCount = kCGPictures;
        return;
    }
    CGCount = record->count;
    for (int i = 1; i <= record->entriesRead; ++i) CGSeen[i] = record->seen[i];
}

}  // namespace tess
