#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace tess {

namespace {

// One row per option of our own; the help text lists them in this order.
struct OptionRow {
    QStringList names;
    QString valueName;  // empty: a switch
    QString description;
};

const QList<OptionRow>& ownOptions() {
    static const QList<OptionRow> rows = {
        {{QStringLiteral("choose-folder")}, {},
         QStringLiteral("Ask for the game folder again.")},
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("Show this help and exit.")},
        {{QStringLiteral("v"), QStringLiteral("version")}, {}, QStringLiteral("Show the version and exit.")},
    };
    return rows;
}

// QGuiApplication's own options, which it removes from the arguments itself. Accepted
// here so they are not mistaken for ours or for the game folder.
const QStringList& toolkitOptionsWithValue() {
    static const QStringList names = {
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"), QStringLiteral("qwindowicon"),
        QStringLiteral("icon"), QStringLiteral("display"), QStringLiteral("session"),
        QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger"),
    };
    return names;
}
const QStringList& toolkitSwitches() {
    static const QStringList names = {
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"), QStringLiteral("sync"),
    };
    return names;
}

QString usageLine(const QString& program) {
    return QStringLiteral("Usage: %1 [options] [GAMEFOLDER]\n").arg(program);
}

QString helpText(const QString& program) {
    QString text = usageLine(program);
    text += QStringLiteral(
        "Plays the visual novel Tessaroon from the game's own files.\n"
        "\n"
        "GAMEFOLDER is the folder that holds the game's files (the one with \"datafile\").\n"
        "Without it the player uses its own folder when the game is there, else the folder\n"
        "chosen last time, else it asks for one.\n"
        "\n"
        "Options:\n");
    for (const OptionRow& row : ownOptions()) {
        QStringList spelled;
        for (const QString& n : row.names) spelled << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString left = spelled.join(QStringLiteral(", "));
        if (!row.valueName.isEmpty()) left += QLatin1Char(' ') + row.valueName;
        text += QStringLiteral("  %1  %2\n").arg(left, -20).arg(row.description);
    }
    return text;
}

}  // namespace

QString versionLine() {
    return QStringLiteral("tessaroon %1.%2.%3")
        .arg(TESSAROON_VERSION_MAJOR)
        .arg(TESSAROON_VERSION_MINOR)
        .arg(TESSAROON_VERSION_REVISION);
}

CommandLine parseCommandLine(const QStringList& arguments) {
    const QString program = arguments.isEmpty() ? QStringLiteral("tessaroon") : QFileInfo(arguments.first()).fileName();

    QCommandLineParser parser;
    // As QApplication reads them: "-platform xcb" is one long option, not six letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionRow& row : ownOptions())
        parser.addOption(row.valueName.isEmpty() ? QCommandLineOption(row.names, row.description)
                                                 : QCommandLineOption(row.names, row.description, row.valueName));
    for (const QString& name : toolkitOptionsWithValue()) {
        QCommandLineOption o(name, QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const QString& name : toolkitSwitches()) {
        QCommandLineOption o(name);
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    CommandLine result;
    auto refuse = [&](const QString& why) {
        result.action = CommandLine::Action::UsageError;
        result.text = QStringLiteral("%1: %2\n").arg(program, why) + usageLine(program) +
                      QStringLiteral("Try '%1 --help' for more information.\n").arg(program);
        return result;
    };

    if (!parser.parse(arguments)) return refuse(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = CommandLine::Action::Help;
        result.text = helpText(program);
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.action = CommandLine::Action::Version;
        result.text = versionLine() + QLatin1Char('\n');
        return result;
    }
    const QStringList rest = parser.positionalArguments();
    if (rest.size() > 1) return refuse(QStringLiteral("more than one game folder given"));
    result.chooseFolder = parser.isSet(QStringLiteral("choose-folder"));
    if (!rest.isEmpty()) {
        if (rest.first().isEmpty()) return refuse(QStringLiteral("the game folder is an empty name"));
        if (result.chooseFolder) return refuse(QStringLiteral("--choose-folder asks for the game folder; give one or the other"));
        result.gameFolder = rest.first();
    }
    return result;
}

CommandLine parseCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    CommandLine result = parseCommandLine(arguments);
    if (!result.gameFolder) return result;
    for (int i = argc - 1; i > 0 && !result.gameFolderPath; --i)
        if (arguments[i] == *result.gameFolder) result.gameFolderPath = std::filesystem::absolute(argv[i]);
    if (!result.gameFolderPath) result.gameFolderPath = std::filesystem::absolute(result.gameFolder->toStdString());
    return result;
}

std::optional<int> answerOnTerminal(const CommandLine& commandLine) {
    switch (commandLine.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::UsageError:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    return std::nullopt;
}

}  // namespace tess
