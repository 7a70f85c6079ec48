// SPDX-License-Identifier: GPL-3.0-or-later
// Which game folder the player opens, and the chooser's questions until it has one.
#include "app/folder_choice.h"
#include "platform/cp932.h"
#include "platform/path_name.h"
#include "support/game_dir.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

namespace tess {
namespace {

namespace fs = std::filesystem;
using test::GameDir;
using Kind = FolderDecision::Kind;

// Three folders with the game (one spelling its datafile in capitals, as a CD may), one
// without, one that is not there.
struct Folders {
    GameDir program, remembered, other, empty;
    fs::path gone;
    Folders() {
        program.write("datafile", "x");
        remembered.write("DATAFILE", "x");
        other.write("datafile", "x");
        empty.write("readme.txt", "x");
        empty.write("datafile/inside", "a folder named datafile is not the game");
        gone = other.path() / "gone";
    }
};

TEST(FolderChoice, DecidesFromTheCommandLineTheProgramsFolderAndTheLastChoice) {
    Folders f;
    const fs::path none;
    struct Case {
        const char* what;
        std::optional<fs::path> given;
        bool chooseAgain;
        fs::path programFolder, remembered;
        Kind kind;
        fs::path folder;
        const char* messageHas;
    };
    const Case cases[] = {
        {"a game folder given", f.other.path(), false, f.program.path(), f.remembered.path(), Kind::Play, f.other.path(), ""},
        {"a given folder that is not there", f.gone, false, f.program.path(), f.remembered.path(), Kind::Refuse, f.gone,
         "no such folder"},
        {"a given folder without the game", f.empty.path(), false, f.program.path(), f.remembered.path(), Kind::Refuse,
         f.empty.path(), "not a game folder"},
        {"the game beside the program", std::nullopt, false, f.program.path(), f.remembered.path(), Kind::Play,
         f.program.path(), ""},
        {"the last choice", std::nullopt, false, f.empty.path(), f.remembered.path(), Kind::Play, f.remembered.path(), ""},
        {"first start from the menu", std::nullopt, false, f.empty.path(), none, Kind::Ask, none, ""},
        {"the last choice is gone", std::nullopt, false, f.empty.path(), f.gone, Kind::Ask, f.gone, "前回のゲームフォルダ"},
        {"the last choice no longer holds the game", std::nullopt, false, f.empty.path(), f.empty.path(), Kind::Ask,
         f.empty.path(), "前回のゲームフォルダ"},
        {"--choose-folder", std::nullopt, true, f.program.path(), f.remembered.path(), Kind::Ask, f.remembered.path(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderDecision d = decideGameFolder(c.given, c.chooseAgain, c.programFolder, c.remembered);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.folder, c.folder);
        if (*c.messageHas) EXPECT_TRUE(d.message.contains(QString::fromUtf8(c.messageHas))) << d.message.toStdString();
        else EXPECT_EQ(d.message, QString());
    }
}

// The player's answers, given in advance; what the chooser was shown, kept.
class ScriptedAsker : public FolderAsker {
public:
    std::deque<std::optional<fs::path>> answers;
    std::vector<fs::path> openedAt;
    std::vector<QString> told;
    std::vector<std::string> order;  // "ask" and "tell", as they came

    std::optional<fs::path> chooseFolder(const fs::path& start) override {
        order.push_back("ask");
        openedAt.push_back(start);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void tell(const QString& message) override {
        order.push_back("tell");
        told.push_back(message);
    }
};

TEST(FolderChoice, AsksUntilTheFolderHoldsTheGameOrThePlayerCancels) {
    Folders f;
    // a picked folder is remembered by its real path, not by the link it was picked through
    const fs::path link = f.empty.path() / "link-to-game";
    fs::create_directory_symlink(f.other.path(), link);
    const fs::path realOther = fs::canonical(f.other.path());
    struct Case {
        const char* what;
        QString message;
        std::vector<std::optional<fs::path>> answers;
        std::optional<fs::path> result;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"picked at once", {}, {f.other.path()}, realOther, {"ask"}},
        {"picked through a link", {}, {link}, realOther, {"ask"}},
        {"cancelled", {}, {std::nullopt}, std::nullopt, {"ask"}},
        {"a folder without the game, then the game", {}, {f.empty.path(), f.other.path()}, realOther,
         {"ask", "tell", "ask"}},
        {"a folder without the game, then cancelled", {}, {f.empty.path(), std::nullopt}, std::nullopt,
         {"ask", "tell", "ask"}},
        {"a message first", QStringLiteral("前回の..."), {f.other.path()}, realOther, {"tell", "ask"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedAsker asker;
        asker.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(askForGameFolder(asker, f.remembered.path(), c.message), c.result);
        EXPECT_EQ(asker.order, c.order);
        EXPECT_EQ(asker.openedAt.front(), f.remembered.path());
    }

    // After a folder without the game, the chooser opens again where the player was, and
    // the message names that folder.
    ScriptedAsker asker;
    asker.answers = {f.empty.path(), std::nullopt};
    askForGameFolder(asker, {}, {});
    ASSERT_EQ(asker.openedAt.size(), 2u);
    EXPECT_EQ(asker.openedAt[1], f.empty.path());
    ASSERT_EQ(asker.told.size(), 1u);
    EXPECT_TRUE(asker.told[0].contains(QString::fromStdString(f.empty.path().string())));
    EXPECT_TRUE(asker.told[0].contains(QStringLiteral("datafile")));
}

TEST(FolderChoice, RemembersTheLastChoiceForTheNextStart) {
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("tessaroon.conf"));
    const fs::path folder = fs::path("/media/cdrom/テッサルーン");
    {
        QSettings settings(file, QSettings::IniFormat);
        EXPECT_EQ(rememberedGameFolder(settings), fs::path());
        rememberGameFolder(settings, folder);
    }
    QSettings again(file, QSettings::IniFormat);
    EXPECT_EQ(rememberedGameFolder(again), folder);
}

// A game folder whose name is stored in Shift-JIS bytes (unpacked from an old archive):
// the chooser's answer (the name as Qt decoded it, which cannot hold those bytes) leads
// back to the folder's own bytes, which are remembered and found at the next start.
TEST(FolderChoice, AShiftJisFolderNameIsChosenAndRememberedAsItsBytes) {
    GameDir parent;
    const std::string name = encodeCp932(QStringLiteral("テッサルーン体験版"));
    ASSERT_FALSE(isValidUtf8(name));
    parent.write(name + "/datafile", "x");
    parent.write("other/datafile", "x");
    const fs::path game = parent.path() / name;

    // What the folder dialog hands back for it, and what becomes of it.
    const QString fromDialog = QFile::decodeName(QByteArray::fromStdString(game.native()));
    EXPECT_NE(fromDialog.toStdString(), game.native());  // the old way: 9 characters became 22 bytes
    EXPECT_EQ(PathName::fromQt(fromDialog)->path, game);
    EXPECT_EQ(PathName::fromQt(fromDialog + QStringLiteral("/"))->path, game);
    EXPECT_EQ(PathName::fromQt(QFile::decodeName(QByteArray::fromStdString((parent.path() / "other").native())))->path,
              parent.path() / "other");
    EXPECT_EQ(PathName{game}.shown(), QString::fromStdString(parent.path().native()) + QStringLiteral("/テッサルーン体験版"));
    EXPECT_TRUE(isGameFolder(PathName::fromQt(fromDialog)->path));

    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("tessaroon.conf"));
    {
        QSettings settings(file, QSettings::IniFormat);
        rememberGameFolder(settings, PathName::fromQt(fromDialog)->path);
    }
    QSettings again(file, QSettings::IniFormat);
    EXPECT_EQ(rememberedGameFolder(again), game);
    const FolderDecision next = decideGameFolder(std::nullopt, false, fs::path(), rememberedGameFolder(again));
    EXPECT_EQ(next.kind, Kind::Play);
    EXPECT_EQ(next.folder, game);
}

}  // namespace
}  // namespace tess
