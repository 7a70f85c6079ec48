// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (the buttons and labels of the folder chooser and the message boxes)
// in the user's language, from the translations installed with Qt.

class QLocale;
class QTranslator;

namespace tess {

// Loads and installs Qt's translations for `locale`: the translator, owned by the
// application; nothing when there are none for it (English needs none).
QTranslator* loadQtTranslations(const QLocale& locale);

// The user's language's, loaded the first time it is asked for and kept: before the
// first Qt dialog or message box, else once the window is up (nothing in the window
// itself is Qt's text, so its first paint does not wait for the files).
void useQtTranslations();

}  // namespace tess
