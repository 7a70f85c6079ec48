// The command line: what each form of it asks for, and what the built player answers
// on the terminal with which exit status before it opens any window.
#include "app/command_line.h"
#include "support/game_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <filesystem>

namespace tess {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ReadsEachForm) {
    struct Case {
        QStringList args;  // after the program's name
        Action action;
        std::optional<QString> folder;
        bool chooseFolder;
        const char* textHas;  // in the help, version or error text
    };
    const Case cases[] = {
        {{}, Action::Play, std::nullopt, false, ""},
        {{"/games/tessaroon"}, Action::Play, QStringLiteral("/games/tessaroon"), false, ""},
        {{"--choose-folder"}, Action::Play, std::nullopt, true, ""},
        {{"--", "-odd name"}, Action::Play, QStringLiteral("-odd name"), false, ""},
        // the toolkit's own options are QApplication's to take, not a folder
        {{"-platform", "offscreen", "game"}, Action::Play, QStringLiteral("game"), false, ""},
        {{"-reverse", "--style", "fusion"}, Action::Play, std::nullopt, false, ""},
        {{"--help"}, Action::Help, std::nullopt, false, "--choose-folder"},
        {{"-h", "some-folder"}, Action::Help, std::nullopt, false, "Usage: tessaroon [options] [GAMEFOLDER]"},
        {{"--version"}, Action::Version, std::nullopt, false, "tessaroon "},
        {{"-v"}, Action::Version, std::nullopt, false, "tessaroon "},
        {{"--bogus"}, Action::UsageError, std::nullopt, false, "tessaroon: Unknown option 'bogus'."},
        {{"-x"}, Action::UsageError, std::nullopt, false, "Try 'tessaroon --help'"},
        {{"one", "two"}, Action::UsageError, std::nullopt, false, "more than one game folder"},
        {{""}, Action::UsageError, std::nullopt, false, "empty name"},
        {{"--choose-folder", "game"}, Action::UsageError, std::nullopt, false, "give one or the other"},
        {{"-platform"}, Action::UsageError, std::nullopt, false, "Missing value after '-platform'"},
    };
    for (const Case& c : cases) {
        const QStringList args = QStringList{QStringLiteral("/usr/bin/tessaroon")} + c.args;
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CommandLine got = parseCommandLine(args);
        EXPECT_EQ(got.action, c.action);
        if (c.action == Action::Play) {
            EXPECT_EQ(got.gameFolder, c.folder);
            EXPECT_EQ(got.chooseFolder, c.chooseFolder);
        }
        EXPECT_TRUE(got.text.contains(QString::fromUtf8(c.textHas))) << got.text.toStdString();
        if (c.action == Action::UsageError) EXPECT_TRUE(got.text.contains(QStringLiteral("Usage: tessaroon")));
    }
}

TEST(CommandLine, VersionIsTheBuildsOwn) {
    EXPECT_EQ(versionLine(), QStringLiteral("tessaroon %1.%2.%3")
                                 .arg(TESSAROON_VERSION_MAJOR)
                                 .arg(TESSAROON_VERSION_MINOR)
                                 .arg(TESSAROON_VERSION_REVISION));
    EXPECT_EQ(parseCommandLine({QStringLiteral("tessaroon"), QStringLiteral("--version")}).text, versionLine() + "\n");
}

// A folder unpacked with its CP932 name is given as those bytes, which are not UTF-8:
// the folder found is that one, byte for byte, made absolute.
TEST(CommandLine, TheGameFolderKeepsItsBytes) {
    std::string program = "tessaroon", platform = "-platform", offscreen = "offscreen";
    std::string folder = "/games/\x83\x65\x83\x62\x83\x54";  // テッサ in CP932
    std::string relative = "game";
    char* withRaw[] = {program.data(), platform.data(), offscreen.data(), folder.data()};
    const CommandLine raw = parseCommandLine(4, withRaw);
    ASSERT_EQ(raw.action, Action::Play);
    EXPECT_EQ(raw.gameFolderPath, std::filesystem::path(folder));
    char* withRelative[] = {program.data(), relative.data()};
    EXPECT_EQ(parseCommandLine(2, withRelative).gameFolderPath, std::filesystem::absolute("game"));
    char* without[] = {program.data()};
    EXPECT_FALSE(parseCommandLine(1, without).gameFolderPath);
}

// The built player, with no display at all: every answer here comes before a window
// could be opened (QApplication would abort without a display).
class PlayerAnswers : public ::testing::Test {
protected:
    const std::filesystem::path player = std::filesystem::path(TESSAROON_BINARY_DIR) / "tessaroon";
    void SetUp() override {
        if (!std::filesystem::exists(player)) GTEST_SKIP() << "the player has not been built: " << player;
    }
    struct Answer {
        int status;
        std::string out, err;
    };
    Answer run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(player.string()), args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }
};

TEST_F(PlayerAnswers, OnTheTerminalWithTheirExitStatus) {
    test::GameDir notGame;
    notGame.write("readme.txt", "not the game");
    const std::string missing = (notGame.path() / "nowhere").string();
    struct Case {
        QStringList args;
        int status;
        std::string out;     // exactly
        std::string errHas;  // a part of
    };
    const Case cases[] = {
        {{"--version"}, 0, versionLine().toStdString() + "\n", ""},
        {{"--bogus"}, 2, "", "Unknown option 'bogus'"},
        {{"a", "b"}, 2, "", "more than one game folder"},
        {{QString::fromStdString(missing)}, 2, "", "tessaroon: " + missing + ": no such folder\n"},
        {{notGame.qpath()}, 2, "", "tessaroon: " + notGame.path().string() + ": not a game folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Answer a = run(c.args);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.out, c.out);
        EXPECT_NE(a.err.find(c.errHas), std::string::npos) << a.err;
        if (c.status == 0) EXPECT_EQ(a.err, "");
    }
    const Answer help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--choose-folder"), std::string::npos);
}

}  // namespace
}  // namespace tess
