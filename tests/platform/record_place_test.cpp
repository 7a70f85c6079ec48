// SPDX-License-Identifier: GPL-3.0-or-later
// Where the records go: beside a writable game, in a folder of the player's own for a
// game that cannot be written, and how that folder is named.
#include "platform/record_place.h"
#include "support/game_dir.h"
#include "support/read_only.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sys/stat.h>

namespace tess {
namespace {

namespace fs = std::filesystem;
using test::GameDir;

TEST(RecordPlace, EachGameFolderHasItsOwnRecordFolder) {
    const fs::path home = "/home/p/.local/share";
    const fs::path under = home / "tessaroon" / "records";
    const fs::path a = userRecordFolder(home, "/media/cdrom");
    const std::string hashOfA = a.filename().string().substr(std::string("cdrom-").size());

    struct Case {
        fs::path game;
        std::string namePrefix;
    };
    const std::string longName(300, 'x');
    const std::string longJapanese = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "テ";  // 3 bytes each: 180 bytes
        return s;
    }();
    std::string cutJapanese;
    for (int i = 0; i < 33; ++i) cutJapanese += "テ";  // 99 bytes: the cut keeps whole characters
    const Case cases[] = {
        {"/media/cdrom", "cdrom-"},
        {"/media/user/cdrom", "cdrom-"},  // the same name elsewhere: another folder
        {"/opt/games/テッサルーン", "テッサルーン-"},
        {"/", "game-"},
        {"/srv/.hidden", "_.hidden-"},
        {"/srv/" + longName, std::string(100, 'x') + "-"},
        {"/srv/" + longJapanese, cutJapanese + "-"},
    };
    std::set<fs::path> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game.string());
        const fs::path got = userRecordFolder(home, c.game);
        EXPECT_EQ(got.parent_path(), under);
        const std::string name = got.filename().string();
        ASSERT_EQ(name.size(), c.namePrefix.size() + 16);
        EXPECT_EQ(name.substr(0, c.namePrefix.size()), c.namePrefix);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", c.namePrefix.size()), std::string::npos);
        EXPECT_EQ(userRecordFolder(home, c.game), got);  // the same game finds its folder again
        made.insert(got);
    }
    EXPECT_EQ(made.size(), std::size(cases));
    EXPECT_EQ(hashOfA.size(), 16u);
}

class RecordFolderTest : public ::testing::Test {
protected:
    GameDir game;
    QTemporaryDir dataHome;
    fs::path home() const { return fs::path(dataHome.path().toStdString()); }
};

TEST_F(RecordFolderTest, OwnCopiesAreReadFirstAndTheGamesCopiesAfter) {
    game.write("STATE.DAT", " 0 \r\n 0 \r\n 0 \r\n");
    game.write("save1.dat", " 5 \r\n");
    GameFolder folder(game.path());
    const fs::path own = home() / "own";
    folder.setRecordFolder(own);

    // Nothing of the player's own yet: the game's copies, found as the game finds names.
    EXPECT_EQ(folder.findRecord(QStringLiteral("state.dat")), game.path() / "STATE.DAT");
    EXPECT_EQ(folder.findRecord(QStringLiteral("save1.dat")), game.path() / "save1.dat");
    EXPECT_FALSE(folder.findRecord(QStringLiteral("save2.dat")));
    EXPECT_FALSE(fs::exists(own));

    // Writing makes the folder, private to the player, and writes inside it.
    const fs::path written = folder.recordForWriting(QStringLiteral("save1.dat"));
    EXPECT_EQ(written, own / "save1.dat");
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::ofstream(written) << " 9 \r\n";
    EXPECT_EQ(folder.findRecord(QStringLiteral("save1.dat")), own / "save1.dat");
    EXPECT_EQ(folder.findRecord(QStringLiteral("SAVE1.DAT")), own / "save1.dat");
    EXPECT_EQ(folder.findRecord(QStringLiteral("state.dat")), game.path() / "STATE.DAT");
    // Only plain names are looked up there; the game's other files are the game's.
    EXPECT_FALSE(folder.findRecord(QStringLiteral("..\\own\\save1.dat")));
}

TEST_F(RecordFolderTest, AWritableGameKeepsItsRecordsBesideIt) {
    game.write("STATE.DAT", " 1 \r\n 1 \r\n 1 \r\n");
    GameFolder folder(game.path());
    placeRecords(folder, home());
    EXPECT_FALSE(folder.recordFolder());
    // the file of that name already there is the one rewritten, as before
    EXPECT_EQ(folder.recordForWriting(QStringLiteral("state.dat")), game.path() / "STATE.DAT");
    EXPECT_EQ(folder.recordForWriting(QStringLiteral("save2.dat")), game.path() / "save2.dat");
    EXPECT_TRUE(fs::is_empty(home()));
}

TEST_F(RecordFolderTest, AGameThatCannotBeWrittenGetsItsOwnFolder) {
    if (test::permissionsIgnored()) GTEST_SKIP() << "this user writes into read-only folders";
    game.write("datafile", "x");
    test::makeReadOnly(game.path());
    GameFolder folder(game.path());
    placeRecords(folder, home());
    test::makeWritable(game.path());
    ASSERT_TRUE(folder.recordFolder());
    EXPECT_EQ(*folder.recordFolder(), ownFolder(home(), GameFolder(game.path())));

    // Without a data home of the player's own, nothing is placed.
    test::makeReadOnly(game.path());
    GameFolder homeless(game.path());
    placeRecords(homeless, fs::path());
    placeRecords(homeless, fs::path("relative/share"));
    test::makeWritable(game.path());
    EXPECT_FALSE(homeless.recordFolder());
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

namespace fs = std::filesystem;
using test::GameDir;

// The same game (the same script) finds the same folder wherever it is mounted; records
// kept under the old name of a path are taken over; a folder without a script keeps
// the old name.
TEST(OwnFolder, IsKeyedByTheGamesScriptAndTakesOverTheOldName) {
    QTemporaryDir dataHome;
    const fs::path home = dataHome.path().toStdString();
    GameDir first, second, other, scriptless;
    for (const GameDir* g : {&first, &second}) g->write("DATAFILE", "the same script\r\n");
    other.write("datafile", "another script\r\n");

    const fs::path a = ownFolder(home, GameFolder(first.path()));
    EXPECT_EQ(a.parent_path(), home / "tessaroon" / "records");
    EXPECT_EQ(a.filename().string(), first.path().filename().string() + "-" + *gameIdentity(GameFolder(first.path())));
    fs::create_directories(a);
    EXPECT_EQ(ownFolder(home, GameFolder(second.path())), a);  // mounted elsewhere: the same folder
    EXPECT_NE(ownFolder(home, GameFolder(other.path())), a);
    EXPECT_EQ(ownFolder(home, GameFolder(scriptless.path())), userRecordFolder(home, scriptless.path()));

    // Records kept under the path's old name move to the new one, whole.
    const fs::path legacy = userRecordFolder(home, other.path());
    fs::create_directories(legacy);
    std::ofstream(legacy / "save1.dat") << " 3 \r\n";
    const fs::path taken = ownFolder(home, GameFolder(other.path()));
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_TRUE(fs::exists(taken / "save1.dat"));
    EXPECT_EQ(ownFolder(home, GameFolder(other.path())), taken);
}

}  // namespace
}  // namespace tess
