// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/reader_preferences.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <system_error>

namespace tess {

namespace {

// Printed after a mistake and at the top of --help, where it replaces Qt's own usage line; it must
// be kept in step with the options parseCommandLine adds.
const char kUsage[] =
    "[--scale N] [--fullscreen] [--soundfont FILE] [--choose-folder] [--print-text] [--extract-text] "
    "[--translation FILE] [--help] "
    "[--version] "
    "[GAMEFOLDER]";

// Uses only the file name of the first argument, decoded for display, so '/usr/games/tessaroon'
// gives 'tessaroon'; with no arguments or an empty first one the fixed name is used.
QString programName(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty()) return QStringLiteral("tessaroon");
    return PathName::shownName(std::filesystem::path(arguments.front()).filename().native());
}

QString usageLine(const QString& program) { return QStringLiteral("usage: %1 %2").arg(program, QLatin1String(kUsage)); }

// The argument a parsed value came from, with its bytes as given: a file name need not
// be UTF-8 (an old game's Shift-JIS names).
PathName rawPath(const QString& value, const std::vector<std::string>& arguments,
                              const QStringList& decoded) {
    // Walks back from the last argument because the parser keeps the last value of a repeated
    // option, and stops before index 0, the program's name. Matching is on decoded text, so the
    // bytes returned are those of the last argument that decodes to the value; when none matches,
    // the value is encoded as UTF-8 instead.
    for (qsizetype i = decoded.size() - 1; i > 0; --i) {
        if (decoded[i] == value) return PathName{arguments[size_t(i)]};
        // "--soundfont=FILE" in one argument
        const qsizetype eq = decoded[i].indexOf(QLatin1Char('='));
        // Only an argument starting with '-' and holding '=' after its first character counts;
        // '--soundfont=a.sf2' yields the bytes after the first '=', that is 'a.sf2'.
        if (decoded[i].startsWith(QLatin1Char('-')) && eq > 0 && decoded[i].mid(eq + 1) == value)
            return PathName{arguments[size_t(i)].substr(arguments[size_t(i)].find('=') + 1)};
    }
    return PathName{value.toStdString()};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    const QString program = programName(arguments);
    QStringList decoded;
    // Each argument read as a path's name is read everywhere else: a Shift-JIS folder
    // name given here is named in a message as the folder chooser shows it.
    for (const std::string& a : arguments) decoded << PathName::shownName(a);
    // QCommandLineParser takes the first entry as the program's name, so an empty argument list
    // still needs one before the options.
    if (decoded.isEmpty()) decoded << program;

    QCommandLineParser parser;
    // The same bounds a remembered scale is clamped to, so the help text and the check below quote
    // the range the preferences allow.
    constexpr NumberPreference scaleRange = ReaderPreferences::scale;
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Shows the window N times as large (%1 to %2), pictures "
                                                  "sharp. Ctrl+Plus and Ctrl+Minus change it while playing; "
                                                  "the last scale is remembered.")
                                       .arg(scaleRange.least)
                                       .arg(scaleRange.most),
                                   QStringLiteral("N"));
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
                                        QStringLiteral("Starts on the full screen (F11 or Alt+Enter switches)."));
    const QCommandLineOption soundFont(QStringLiteral("soundfont"),
                                       QStringLiteral("Plays the music with this General MIDI SoundFont (.sf2)."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption chooseFolder(QStringLiteral("choose-folder"),
                                          QStringLiteral("Asks for the folder that holds the game's files, "
                                                         "instead of opening the one chosen last time."));
    const QCommandLineOption printText(QStringLiteral("print-text"),
                                       QStringLiteral("Writes each page's text to standard output, a line each."));
    const QCommandLineOption extractText(
        QStringLiteral("extract-text"),
        QStringLiteral("Writes a translation template (.pot) of the game's text to standard output and ends, "
                       "without opening a window: tessaroon --extract-text GAMEFOLDER > tessaroon.pot"));
    const QCommandLineOption translation(
        QStringLiteral("translation"),
        QStringLiteral("Reads the game's text in this translation (a gettext .po file) for this run, or in the "
                       "language of this code among the translations found (en; ja: the game's own Japanese)."),
        QStringLiteral("FILE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version and ends."));
    parser.addOptions({scale, fullScreen, soundFont, chooseFolder, printText, extractText, translation, help, version});
    parser.addPositionalArgument(QStringLiteral("GAMEFOLDER"),
                                 QStringLiteral("The folder that holds the game's files (default: the "
                                                "folder of this program when the game is there, else the "
                                                "folder chosen last time, else a folder chooser asks)."),
                                 QStringLiteral("[GAMEFOLDER]"));

    // Replaces everything filled in before the mistake, so an Error result carries only its
    // message; the copy returned is what parseCommandLine hands back.
    auto fail = [&](const QString& what) {
        line = CommandLine{};
        line.outcome = CommandLine::Outcome::Error;
        line.text = QStringLiteral("%1: %2\n%3\nTry '%1 --help' for more.\n").arg(program, what, usageLine(program));
        return line;
    };

    // Unknown options and an option missing its value end here, before help or version is looked
    // at.
    if (!parser.parse(decoded)) return fail(parser.errorText());
    // Help wins over version, and over every mistake in the values below, since those are never
    // checked once it is given.
    if (parser.isSet(help)) {
        line.outcome = CommandLine::Outcome::Help;
        // Cutting after the first newline drops Qt's usage line; if there were no newline, indexOf
        // gives -1 and mid(0) keeps the whole text.
        QString options = parser.helpText();
        // Qt's text begins with its own usage line; ours names every option.
        options = options.mid(options.indexOf(QLatin1Char('\n')) + 1);
        line.text = usageLine(program) + QStringLiteral("\nPlays the visual novel Tessaroon from its original files.\n") +
                    options;
        return line;
    }
    if (parser.isSet(version)) {
        line.outcome = CommandLine::Outcome::Version;
        line.text = QStringLiteral("%1 %2.%3.%4\n")
                        .arg(program)
                        .arg(TESSAROON_VERSION_MAJOR)
                        .arg(TESSAROON_VERSION_MINOR)
                        .arg(TESSAROON_VERSION_REVISION);
        return line;
    }

    if (parser.isSet(scale)) {
        // A repeated option takes its last value: '--scale 2 --scale 3' gives 3.
        const QString given = parser.values(scale).constLast();
        bool number = false;
        // A number is in range exactly when clamping leaves it unchanged: one above `most` clamps
        // to `most`, differs from what was given, and is refused.
        const int n = given.toInt(&number);
        // Out of range is a mistake here, not clamped as a remembered scale is.
        if (!number || n != scaleRange.clamped(n))
            return fail(QStringLiteral("--scale takes a whole number from %1 to %2, not '%3'.")
                            .arg(scaleRange.least)
                            .arg(scaleRange.most)
                            .arg(given));
        line.scale = n;
    }
    line.fullScreen = parser.isSet(fullScreen);
    if (parser.isSet(soundFont)) {
        const QString given = parser.values(soundFont).constLast();
        // The file is tested and kept in the bytes it was given in, while the message shows its
        // displayed name.
        const PathName file = rawPath(given, arguments, decoded);
        std::error_code ec;
        // An empty value, a missing file, a folder, or a path whose status cannot be read are all
        // refused now rather than when the music starts.
        if (given.isEmpty() || !std::filesystem::is_regular_file(file.path, ec))
            return fail(QStringLiteral("--soundfont: no such file: '%1'.").arg(file.shown()));
        // Made absolute now, so a later change of working folder cannot alter which file is meant.
        line.soundFont = PathName{std::filesystem::absolute(file.path, ec)};
    }
    if (parser.isSet(translation)) {
        const QString given = parser.values(translation).constLast();
        if (given.isEmpty()) return fail(QStringLiteral("--translation takes a .po file or a language code."));
        const PathName file = rawPath(given, arguments, decoded);
        std::error_code ec;
        // A name of no file that reads as a language code ("en", "pt_BR") is one; anything
        // else is a file, which the window reports on when it cannot be read (as it does a
        // file chosen before and gone since).
        static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z0-9]+)?(@\\w+)?$"));
        // 'en' or 'pt_BR' names a language only when no such file exists in the working folder; a
        // file called 'en' there is read as a translation instead. A name the pattern rejects,
        // such as 'ja.po', is always taken as a file, existing or not.
        if (!std::filesystem::exists(file.path, ec) && code.match(given).hasMatch())
            line.translationLanguage = given;
        else
            line.translationFile = PathName{std::filesystem::absolute(file.path, ec)};
    }
    const QStringList folders = parser.positionalArguments();
    // Qt gathers every argument that is not an option here, so a second folder is only noticed
    // after the options have been read.
    if (folders.size() > 1) return fail(QStringLiteral("only one game folder may be given."));
    if (folders.size() == 1) {
        // An empty argument ('') is refused here rather than becoming an empty path.
        if (folders.front().isEmpty()) return fail(QStringLiteral("the game folder has an empty name."));
        line.gameFolder = rawPath(folders.front(), arguments, decoded);
    }
    line.chooseFolder = parser.isSet(chooseFolder);
    line.printText = parser.isSet(printText);
    // Checked once both are read, whichever order they came in on the command line.
    if (line.chooseFolder && line.gameFolder)
        return fail(QStringLiteral("--choose-folder asks for the folder a GAMEFOLDER names: give one or the other."));
    line.extractText = parser.isSet(extractText);
    // Extracting opens no window, and the folder chooser is one, so the two cannot be combined.
    if (line.extractText && line.chooseFolder)
        return fail(QStringLiteral("--extract-text opens no window to choose a folder in: give the GAMEFOLDER."));
    return line;
}

int reportCommandLine(const CommandLine& line) {
    // Encoded in the locale's character set, which is what the terminal is expected to show.
    const QByteArray text = line.text.toLocal8Bit();
    // Only mistakes go to standard error; help and version text can be piped like any other
    // output.
    std::FILE* to = line.outcome == CommandLine::Outcome::Error ? stderr : stdout;
    std::fwrite(text.constData(), 1, size_t(text.size()), to);
    // Flushed so the text is written out before the status is returned and the program ends.
    std::fflush(to);
    // A Run outcome has empty text, so nothing is printed and 0 is returned.
    return line.exitStatus();
}

}  // namespace tess
