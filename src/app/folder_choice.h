// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which game folder the player opens: the one on the command line, its own folder when
// the game is there, the one chosen last time, or one the player picks in a folder
// chooser (the usual start from the desktop menu).

#include "app/command_line.h"

#include <QString>
#include <filesystem>
#include <optional>

class QSettings;

namespace tess {

// Whether `folder` holds the game: it is a folder and has a "datafile" in it (found as
// the game finds it, without regard to case).
bool isGameFolder(const std::filesystem::path& folder);

struct FolderDecision {
    enum class Kind {
        Play,    // open `folder`
        Ask,     // show `message` (if any), then the chooser opened at `folder` (may be empty)
        Refuse,  // print `message` to stderr, status 2, no window
    };
    Kind kind = Kind::Ask;
    std::filesystem::path folder;
    QString message;
};

// `given` is the folder on the command line as its bytes came (a folder's name need not
// be UTF-8), `programFolder` the executable's folder, `remembered` the folder chosen last
// time (empty when none).
FolderDecision decideGameFolder(const std::optional<std::filesystem::path>& given, bool chooseAgain,
                                const std::filesystem::path& programFolder, const std::filesystem::path& remembered);

// The chooser and its messages: real dialogs in the program, scripted in tests.
class FolderAsker {
public:
    virtual ~FolderAsker() = default;
    // The folder picked, nothing when the player cancels.
    virtual std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path& start) = 0;
    virtual void tell(const QString& message) = 0;
};

// Asks until the player picks a folder that holds the game (its canonical path) or
// cancels (nothing). `message`, when not empty, is shown before the first question.
std::optional<std::filesystem::path> askForGameFolder(FolderAsker& asker, const std::filesystem::path& start,
                                                      const QString& message);

// The folder chosen last time, kept in the player's configuration folder.
std::filesystem::path rememberedGameFolder(const QSettings& settings);
void rememberGameFolder(QSettings& settings, const std::filesystem::path& folder);

// The decision for this command line, with the executable's folder and the player's own
// settings. Needs no QApplication, so a wrong folder is answered without a display.
FolderDecision decideStart(const CommandLine& commandLine);

// The real chooser (a folder dialog, warning boxes) for an Ask decision: the folder the
// player picked, now remembered for next time, or nothing when they cancelled.
std::optional<std::filesystem::path> askAndRemember(const FolderDecision& decision);

}  // namespace tess
