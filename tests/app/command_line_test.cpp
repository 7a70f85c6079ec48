// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each form of it starts with, and the mistakes that end the
// program with a usage message and status 2 before any window (or display) is needed.
#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tess::test {
namespace {

using Outcome = CommandLine::Outcome;

// One row of the table. The default members expect no scale, no full screen, no folder, no
// chooser, and any printed text.
struct Case {
    std::vector<std::string> arguments;  // after the program's name
    Outcome outcome;
    std::optional<int> scale = std::nullopt;
    bool fullScreen = false;
    std::optional<std::string> folder = std::nullopt;
    // Searching for the empty string finds it at position 0 in any text, so an empty `says` checks
    // nothing.
    std::string says = "";  // in the printed text
    bool chooseFolder = false;
};

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Writing this file creates it, so `--soundfont font()` names a file that exists.
        std::ofstream(font()) << "RIFF";
    }
    std::string font() const { return dir.filePath(QStringLiteral("gm.sf2")).toStdString(); }
    CommandLine parse(std::vector<std::string> arguments) const {
        // `parseCommandLine` takes the whole argument vector, program name first, so a fixed name
        // is put in front.
        arguments.insert(arguments.begin(), "/usr/games/tessaroon");
        return parseCommandLine(arguments);
    }
    QTemporaryDir dir;
};

TEST_F(CommandLineTest, Table) {
    // This file is never created. It is the "no such file" case.
    const std::string missing = dir.filePath(QStringLiteral("none.sf2")).toStdString();
    const std::string folder = dir.path().toStdString();
    // This name's bytes are not valid UTF-8, and no such file is created.
    const std::string sjisFont = folder + "/\x83\x65\x83\x58\x83\x67.sf2";  // テスト.sf2 in Shift-JIS
    // The rows fill the fields positionally in this order: arguments, outcome, scale, fullScreen,
    // folder, says, chooseFolder.
    const std::vector<Case> cases = {
        {{}, Outcome::Run},
        {{"game"}, Outcome::Run, {}, false, "game"},
        {{"--scale", "3", "game"}, Outcome::Run, 3, false, "game"},
        {{"game", "--scale=2", "--fullscreen"}, Outcome::Run, 2, true, "game"},
        {{"--scale", "1"}, Outcome::Run, 1},
        {{"--scale", "4"}, Outcome::Run, 4},
        {{"--fullscreen"}, Outcome::Run, {}, true},
        {{"--choose-folder"}, Outcome::Run, {}, false, {}, "", true},
        {{"--soundfont", font()}, Outcome::Run},
        {{"--", "--odd folder"}, Outcome::Run, {}, false, "--odd folder"},
        {{"\xff\xfe folder"}, Outcome::Run, {}, false, "\xff\xfe folder"},
        {{"--scale", "0"}, Outcome::Error, {}, false, {}, "--scale takes a whole number from 1 to 4, not '0'"},
        {{"--scale", "5"}, Outcome::Error, {}, false, {}, "not '5'"},
        {{"--scale", "2.5"}, Outcome::Error, {}, false, {}, "not '2.5'"},
        {{"--scale", "two"}, Outcome::Error, {}, false, {}, "not 'two'"},
        {{"--scale"}, Outcome::Error, {}, false, {}, "Missing value after '--scale'"},
        {{"--bogus"}, Outcome::Error, {}, false, {}, "Unknown option 'bogus'"},
        {{"-x", "game"}, Outcome::Error, {}, false, {}, "Unknown option 'x'"},
        {{"--soundfont", missing}, Outcome::Error, {}, false, {}, "--soundfont: no such file: '" + missing + "'"},
        {{"--soundfont", folder}, Outcome::Error, {}, false, {}, "no such file"},
        // named as the folder chooser and the game's messages read it, not as U+FFFD
        {{"--soundfont", sjisFont}, Outcome::Error, {}, false, {}, "no such file: '" + folder + "/テスト.sf2'"},
        {{"--soundfont"}, Outcome::Error, {}, false, {}, "Missing value after '--soundfont'"},
        {{"one", "two"}, Outcome::Error, {}, false, {}, "only one game folder"},
        {{""}, Outcome::Error, {}, false, {}, "empty name"},
        {{"--choose-folder", "game"}, Outcome::Error, {}, false, {}, "give one or the other"},
        {{"--help"}, Outcome::Help, {}, false, {}, "--choose-folder"},
        {{"--help"}, Outcome::Help, {}, false, {}, "--print-text"},
        {{"--help"}, Outcome::Help, {}, false, {}, "--extract-text"},
        {{"--extract-text", "--choose-folder"}, Outcome::Error, {}, false, {}, "give the GAMEFOLDER"},
        {{"--help"}, Outcome::Help, {}, false, {}, "--scale <N>"},
        {{"-h", "--bogus"}, Outcome::Error, {}, false, {}, "Unknown option"},
        {{"-h"}, Outcome::Help, {}, false, {}, "--soundfont <FILE>"},
        {{"--version"}, Outcome::Version, {}, false, {}, "tessaroon "},
    };
    // These flags are checked here and not in the table, because every table row expects
    // `printText` to be false. The second line shows that a flag after the folder still leaves the
    // folder taken.
    EXPECT_TRUE(parse({"--print-text", "game"}).printText);
    EXPECT_EQ(parse({"game", "--print-text"}).gameFolder, PathName{"game"});
    EXPECT_TRUE(parse({"--extract-text", "game"}).extractText);
    EXPECT_FALSE(parse({"game"}).extractText);
    for (const Case& c : cases) {
        std::string shown;
        // Each argument is bracketed, so an empty argument or one with spaces shows plainly in a
        // failure message.
        for (const auto& a : c.arguments) shown += " [" + a + "]";
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.outcome, c.outcome) << shown << "\n" << line.text.toStdString();
        EXPECT_EQ(line.scale, c.scale) << shown;
        EXPECT_EQ(line.fullScreen, c.fullScreen) << shown;
        EXPECT_EQ(line.chooseFolder, c.chooseFolder) << shown;
        EXPECT_EQ(line.gameFolder, c.folder ? std::optional(PathName{*c.folder}) : std::nullopt) << shown;
        // The printed text is compared as bytes in the local 8-bit encoding. When that encoding is
        // UTF-8, these are the same bytes as the UTF-8 literals in `says`, as in the Shift-JIS
        // row.
        EXPECT_NE(line.text.toLocal8Bit().toStdString().find(c.says), std::string::npos)
            << shown << " printed:\n" << line.text.toStdString();
        // Errors end with status 2, and help, version and a run with 0.
        EXPECT_EQ(line.exitStatus(), c.outcome == Outcome::Error ? 2 : 0) << shown;
        EXPECT_FALSE(line.printText) << shown;
        // Each error text must begin with the program's name and contain the full usage line.
        if (c.outcome == Outcome::Error) {
            // Every mistake ends with how the command is used.
            EXPECT_TRUE(line.text.startsWith(QStringLiteral("tessaroon: "))) << shown;
            EXPECT_TRUE(line.text.contains(QStringLiteral(
                "usage: tessaroon [--scale N] [--fullscreen] [--soundfont FILE] [--choose-folder] [--print-text] "
                "[--extract-text] [--translation FILE] [--help] [--version] [GAMEFOLDER]")))
                << shown;
        }
    }
}

TEST_F(CommandLineTest, ATranslationIsAFileMadeAbsoluteOrALanguageCode) {
    // An empty file named "en" lies in the working directory, so the argument "en" must resolve to
    // that file rather than a language code.
    std::ofstream(dir.filePath(QStringLiteral("en")).toStdString()) << "";  // a file named like a code
    const QString here = QDir::currentPath();
    // Relative names resolve against the temporary folder until the working directory is restored
    // after the empty-argument parse below.
    QDir::setCurrent(dir.path());
    const struct {
        std::vector<std::string> arguments;
        // An empty `file` expects `translationFile` to be nullopt, and an empty `language` expects
        // an empty `translationLanguage`.
        std::string file;      // made absolute; empty: none
        const char* language;  // empty: none
    } cases[] = {
        {{"--translation", "fr", "game"}, "", "fr"},
        {{"--translation=pt_BR"}, "", "pt_BR"},
        {{"--translation", "ja"}, "", "ja"},
        {{"--translation", "en"}, dir.filePath(QStringLiteral("en")).toStdString(), ""},  // the file wins
        {{"--translation", "en.po"}, dir.filePath(QStringLiteral("en.po")).toStdString(), ""},  // missing: told later
        {{"--translation", "/x/\x83\x65.po"}, "/x/\x83\x65.po", ""},  // its bytes kept
        {{"game"}, "", ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.outcome, Outcome::Run) << c.arguments[0] << line.text.toStdString();
        EXPECT_EQ(line.translationFile, c.file.empty() ? std::nullopt : std::optional(PathName{c.file})) << c.arguments[0];
        EXPECT_EQ(line.translationLanguage, QString::fromLatin1(c.language)) << c.arguments[0];
    }
    // This runs before the working directory is restored, the same as the table rows.
    const CommandLine empty = parse({"--translation", ""});
    QDir::setCurrent(here);
    EXPECT_EQ(empty.outcome, Outcome::Error);
    EXPECT_TRUE(empty.text.contains(QStringLiteral("--translation takes a .po file or a language code"))) << empty.text.toStdString();
    EXPECT_TRUE(parse({"--help"}).text.contains(QStringLiteral("--translation <FILE>")));
}

TEST_F(CommandLineTest, TheSoundFontIsTheFileGivenMadeAbsoluteAndTheVersionIsTheProjects) {
    const QString here = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // "gm.sf2" exists only in the temporary folder, so parsing succeeds only when the name
    // resolves against the working directory. It must come back as the same absolute path that
    // `font()` gives.
    const CommandLine relative = parse({"--soundfont", "gm.sf2"});
    QDir::setCurrent(here);
    ASSERT_EQ(relative.outcome, Outcome::Run) << relative.text.toStdString();
    EXPECT_EQ(relative.soundFont, PathName{font()});

    // The expected text is built from the build's version macros and ends with a line end.
    EXPECT_EQ(parse({"--version"}).text, QStringLiteral("tessaroon %1.%2.%3\n")
                                             .arg(TESSAROON_VERSION_MAJOR)
                                             .arg(TESSAROON_VERSION_MINOR)
                                             .arg(TESSAROON_VERSION_REVISION));
}

// The built player answers on the terminal alone: with no display to open a window on,
// help and version still print and a mistake still gets its message and status 2.
TEST_F(CommandLineTest, ThePlayerAnswersWithoutADisplay) {
    // The path is a string-literal join with the build folder's macro.
    const QString player = QStringLiteral(TESSAROON_BINARY_DIR "/tessaroon");
    // The test is skipped, not failed, when the player's binary is not there.
    if (!QFileInfo::exists(player)) GTEST_SKIP() << "the player has not been built";
    struct Run {
        QStringList arguments;
        int status;
        std::string out, err;
    };
    // An empty `out` or `err` requires that stream to be empty. Otherwise it must contain the
    // given text.
    const std::vector<Run> runs = {
        {{QStringLiteral("--version")}, 0, "tessaroon ", ""},
        {{QStringLiteral("--help")}, 0, "usage: tessaroon [--scale N]", ""},
        {{QStringLiteral("--scale"), QStringLiteral("9")}, 2, "", "tessaroon: --scale takes a whole number"},
        {{QStringLiteral("--soundfont"), dir.filePath(QStringLiteral("none.sf2"))}, 2, "", "no such file"},
        {{QStringLiteral("--nonsense")}, 2, "", "usage: tessaroon"},
        {{dir.filePath(QStringLiteral("nowhere"))}, 2, "",
         "tessaroon: " + dir.filePath(QStringLiteral("nowhere")).toStdString() + ": no such folder\n"},
        {{dir.path()}, 2, "", "tessaroon: " + dir.path().toStdString() + ": not a game folder"},
    };
    for (const Run& r : runs) {
        QProcess process;
        // Both display variables are removed and the xcb platform is forced, so the child process
        // has no display it could open a window on.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(player, r.arguments);
        // The limit is 20 seconds. A run that never finishes stops the test instead of blocking
        // it.
        ASSERT_TRUE(process.waitForFinished(20000)) << r.arguments.join(' ').toStdString();
        // The process must end by itself, not by a crash, before its exit code means anything.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), r.status) << r.arguments.join(' ').toStdString();
        const std::string out = process.readAllStandardOutput().toStdString();
        const std::string err = process.readAllStandardError().toStdString();
        if (r.out.empty()) EXPECT_EQ(out, "");
        else EXPECT_NE(out.find(r.out), std::string::npos) << out;
        if (r.err.empty()) EXPECT_EQ(err, "");
        else EXPECT_NE(err.find(r.err), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace tess::test
