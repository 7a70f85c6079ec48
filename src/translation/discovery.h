// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where translations of the game's text are found, and how each is named in the list
// the reader chooses from. Looking touches the disk: it is done off the window's thread.
//
// Three places, in this order:
//   the reader's own:   $XDG_DATA_HOME/tessaroon/translations/   (~/.local/share/...)
//   the game's:         <game folder>/translations/  (its name matched without regard to case)
//   the program's:      <prefix>/share/tessaroon/translations/  (beside the installed program)
// Each regular file ending in ".po" there is one translation. Nothing is ever written
// into any of them by the player.

#include "platform/game_folder.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

namespace tess::translation {

enum class Place { User, Game, Program };

struct FoundTranslation {
    std::filesystem::path file;  // as found (absolute when the place is)
    QString language;            // the header's Language field; empty when it has none
    Place place = Place::User;
    // How the list shows it: the language's own name and the file's ("English (en.po)").
    QString name;
};

struct TranslationPlaces {
    std::filesystem::path user;
    std::optional<std::filesystem::path> game;  // the game folder's root
    std::filesystem::path program;

    // The places of a player that reads the game in `game`: the XDG data home and the
    // folder beside the running program.
    static TranslationPlaces of(const GameFolder& game);
};

// The translations in the places, in the order above, each folder's files by name. A
// file reached twice (one place a link to another) is listed once.
std::vector<FoundTranslation> findTranslations(const TranslationPlaces& places);

// The header's Language field of a PO file, read from its first bytes only: nothing
// more of the file is needed to name it. Empty when the file has none or is no PO file.
QString peekLanguage(const std::filesystem::path& file);

// How a translation is named in the list: the language's own name, then the file's.
QString listName(const QString& language, const std::filesystem::path& file);

// The translation a language code on the command line means ("en", "pt_BR", or a file's
// name without ".po"): the first found whose Language or file name is that code, else
// the first whose language is the code's language alone ("pt" for "pt_BR" and back).
std::optional<FoundTranslation> translationFor(const QString& code, const std::vector<FoundTranslation>& found);

}  // namespace tess::translation
