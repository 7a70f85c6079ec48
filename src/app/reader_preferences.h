// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every preference the reader sets, in one table: its key in the preferences file, its
// default, and what it may be (a range a number is clamped into, the names a choice
// is written as). They are read and remembered here alone; the file itself (where it
// lives, a file that is not ours left alone) is app/preferences.h.
//
// A value the file does not hold, or holds damaged (a flag other than true, false, 1
// or 0; a number that is no whole number; a choice by another name), reads as the
// default; a number out of its range reads as the nearest end of it.

#include "platform/path_name.h"

#include <QString>
#include <QVariant>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>

class QSettings;

namespace tess {

// A yes or no.
struct FlagPreference {
    const char* key;
    bool fallback;
};

// A whole number within [least, most].
struct NumberPreference {
    const char* key;
    int fallback, least, most;

    int clamped(int value) const { return value < least ? least : value > most ? most : value; }
};

// One of a few names, read as its place in `names`; the first is the default.
struct ChoicePreference {
    const char* key;
    std::array<const char*, 3> names;
};

// Something kept as it was stored (the game folder's name, read and written by its
// own code): no default, no range, only its key.
struct StoredPreference {
    const char* key;
};

class ReaderPreferences {
public:
    // The window (app/scaling.h).
    static constexpr NumberPreference scale{"window/scale", 1, 1, 4};
    static constexpr FlagPreference fullScreen{"window/fullScreen", false};
    static constexpr ChoicePreference fit{"window/fit", {"sharp", "smooth", "whole"}};
    static constexpr FlagPreference resizable{"window/resizable", false};
    // Reading (the comforts): what skipping passes, auto-advance's times, the page's text
    // on the clipboard and read aloud, a word on each save.
    static constexpr FlagPreference skipAll{"skip/all", false};
    static constexpr NumberPreference autoPageMs{"auto/pageMs", 1500, 500, 10'000};
    static constexpr NumberPreference autoCharMs{"auto/charMs", 60, 0, 200};
    static constexpr FlagPreference clipboard{"text/clipboard", false};
    static constexpr FlagPreference speak{"text/speak", false};
    static constexpr FlagPreference saveNotice{"notice/save", false};
    // Reading a translation: the original shown under it (for learners), both sent to
    // the clipboard and --print-text, and the translator's view (lines not translated
    // marked, the key that names an entry's context).
    static constexpr FlagPreference bilingual{"translation/bilingual", false};
    static constexpr FlagPreference sendBoth{"translation/sendBoth", false};
    static constexpr FlagPreference translatorView{"translation/translatorView", false};
    // The game folder chosen last (app/folder_choice.h).
    static constexpr StoredPreference gameFolder{"gameFolder"};
    // The translation chosen for each game folder: a key of its own under this group,
    // named by a hash of the folder's path, holding the PO file (empty: the original).
    static constexpr StoredPreference translation{"translation"};

    // Every key above, for the tests' tables.
    static constexpr std::array<const char*, 15> keys{
        scale.key,     fullScreen.key, fit.key,       resizable.key, skipAll.key,   autoPageMs.key,
        autoCharMs.key, clipboard.key, speak.key,     saveNotice.key, bilingual.key, sendBoth.key,
        translatorView.key, gameFolder.key, translation.key};

    // The preferences as the file holds them now (read once, here).
    ReaderPreferences();
    ~ReaderPreferences();
    ReaderPreferences(ReaderPreferences&&) noexcept;

    bool flag(const FlagPreference& p) const;
    int number(const NumberPreference& p) const;
    int choice(const ChoicePreference& p) const;
    // The translation chosen for the game in `gameFolder`: nothing when none was chosen
    // there, an empty path for the game's own Japanese.
    std::optional<PathName> translationFor(const std::filesystem::path& gameFolder) const;

    // Remembers one choice the reader made, at once (a number clamped into its range).
    static void remember(const FlagPreference& p, bool on);
    static void remember(const NumberPreference& p, int value);
    static void remember(const ChoicePreference& p, int index);
    static void rememberTranslation(const std::filesystem::path& gameFolder, const PathName& file);
    // The key a game folder's translation is kept under ("translation/<16 hex digits>").
    static QString translationKey(const std::filesystem::path& gameFolder);

private:
    std::unique_ptr<QSettings> file_;
};

}  // namespace tess
