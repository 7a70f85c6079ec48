// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo story's English translation, "translations/en.po", written as a translator
// would fill the template the player extracts.

#include <QString>

namespace demo {

// Writes translations/en.po for the "datafile" already written under `root`. Throws
// when a line of the story has no English.
void writeTranslation(const QString& root);

}  // namespace demo
