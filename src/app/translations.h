// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (the buttons and labels of the folder chooser and the message boxes)
// in the user's language, from the translations installed with Qt; and the player's own
// (its menus, message boxes, notices, the settings window, the folder chooser), written
// in Japanese and translated from catalogues built into the program (i18n/).

#include <QString>
#include <QStringList>

#include <functional>

class QLocale;
class QObject;

namespace tess::translation {
class ActiveTranslation;
}
class QTranslator;

namespace tess {

// Loads and installs Qt's translations for `locale`: the translator, owned by the
// application; nothing when there are none for it (English needs none).
QTranslator* loadQtTranslations(const QLocale& locale);

// The user's language's, loaded the first time it is asked for and kept: before the
// first Qt dialog or message box, else once the window is up (nothing in the window
// itself is Qt's text, so its first paint does not wait for the files).
void useQtTranslations();

// The player's own strings: Japanese as written, or a language of the built-in
// catalogues. Which one: the language of the game's translation the reader chose, else
// the desktop's (its UI languages in order: the first that is Japanese or has a
// catalogue). A "C" or POSIX desktop is taken as no choice: the strings as written. With
// no match, Japanese when no translation is chosen, English when one is (its reader has
// shown they read something else). The answer: the catalogue's language ("en"), or an
// empty string for the strings as written.
QString playerLanguageFor(const QString& gameLanguage, const QStringList& desktopLanguages);
// The desktop's UI languages as playerLanguageFor reads them (none for a C locale).
QStringList desktopLanguages();
// The languages the player has a catalogue for ("en").
QStringList playerCatalogues();

// Installs the translator of the player's strings for `gameLanguage` (the language of
// the game's translation, empty for none) as playerLanguageFor chooses; nothing is done
// when that is the language already installed. Qt tells every widget
// (QEvent::LanguageChange): the menus follow at once, windows opened afterwards are in
// the new language. Returns the language now in use (empty: Japanese as written). On
// the window's thread, as whenLanguageChanges.
// (`desktop`: the desktop's languages; tests give theirs, so the machine's do not count.)
QString installPlayerLanguage(const QString& gameLanguage, const QStringList& desktop = desktopLanguages());
// The language installPlayerLanguage last installed (empty: Japanese as written).
QString playerLanguage();

// The language of `game`'s translation now, and again each time it changes.
void followGameTranslation(translation::ActiveTranslation& game, const QStringList& desktop = desktopLanguages());

// Calls `apply` now, and again each time installPlayerLanguage changes the language, for
// as long as `owner` lives: for words set once that should follow it (the menus). (Qt's
// QEvent::LanguageChange reaches the widgets later, posted.)
void whenLanguageChanges(QObject* owner, std::function<void()> apply);

}  // namespace tess
