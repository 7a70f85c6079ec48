#pragma once
// The player's command line: `tessaroon [options] [GAMEFOLDER]`.

#include <QString>
#include <QStringList>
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
    bool chooseFolder = false;          // --choose-folder: ask for the game folder again
};

// Reads the arguments (the program's name first, as in argv). Needs no QApplication, so
// --help, --version and mistakes are answered without a display. The toolkit's own
// options (-platform, -display, -style ...) are let through for QApplication to take.
CommandLine parseCommandLine(const QStringList& arguments);

// "tessaroon 1.0.22": the version the build was made from.
QString versionLine();

}  // namespace tess
