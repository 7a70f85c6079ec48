#pragma once
// The player's command line: `tessaroon [options] [GAMEFOLDER]`.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace tess {

struct CommandLine {
    enum class Action {
        Play,        // start the game
        Help,        // print `text` to stdout, status 0
        Version,     // print `text` to stdout, status 0
        UsageError,  // print `text` to stderr, status 2
    };
    Action action = Action::Play;
    QString text;

    std::optional<QString> gameFolder;  // the one optional argument
    // The same folder as its bytes came, made absolute (a folder's name need not be
    // UTF-8); set by the argv form of parseCommandLine.
    std::optional<std::filesystem::path> gameFolderPath;
    bool chooseFolder = false;  // --choose-folder: ask for the game folder again
};

// Reads the arguments (the program's name first, as in argv). Needs no QApplication, so
// --help, --version and mistakes are answered without a display. The toolkit's own
// options (-platform, -display, -style ...) are let through for QApplication to take.
CommandLine parseCommandLine(const QStringList& arguments);
CommandLine parseCommandLine(int argc, char** argv);

// Prints the help or the version to stdout, or the mistake to stderr, and gives the
// status the program ends with; nothing when the command line is one to play.
std::optional<int> answerOnTerminal(const CommandLine& commandLine);

// "tessaroon 1.0.22": the version the build was made from.
QString versionLine();

}  // namespace tess
