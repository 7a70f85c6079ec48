// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's command line:
//   tessaroon [--scale N] [--fullscreen] [--soundfont FILE] [--choose-folder] [--print-text]
//             [--extract-text] [--translation FILE] [--help] [--version] [GAMEFOLDER]
// Read before anything else starts, so that --help, --version and a mistake answer on
// the terminal without opening a window (or needing a display at all).

#include "platform/path_name.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tess {

struct CommandLine {
    enum class Outcome { Run, Help, Version, Error };
    Outcome outcome = Outcome::Run;

    std::optional<int> scale;  // within ReaderPreferences::scale's range
    bool fullScreen = false;
    std::optional<PathName> soundFont;   // an existing file, made absolute
    std::optional<PathName> gameFolder;  // as given; nothing: see app/folder_choice.h
    bool chooseFolder = false;                        // ask for the game folder again
    bool printText = false;  // each page's text on standard output, a line each
    bool extractText = false;  // the translators' template of the game's text on standard output, no window
    // The translation to read the game in for this run: a PO file (made absolute), or a
    // language code ("en"; "ja" for the game's own text) looked up among those found.
    std::optional<PathName> translationFile;
    QString translationLanguage;

    // Help and Version: what to print on standard output. Error: what is wrong and how
    // the command is used, for standard error.
    QString text;

    // 0 after help and version, 2 after a mistake.
    int exitStatus() const { return outcome == Outcome::Error ? 2 : 0; }
};

// `arguments` as main() receives them, the program's name first. Paths keep the bytes
// they were given in; messages show them as the rest of the player does (PathName).
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Prints an outcome other than Run where it belongs and returns the exit status.
int reportCommandLine(const CommandLine& line);

}  // namespace tess
