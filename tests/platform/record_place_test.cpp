// SPDX-License-Identifier: GPL-3.0-or-later
// Where the records go: beside a writable game, in a folder of the player's own for a
// game that cannot be written, and how that folder is named.
#include "platform/record_place.h"
#include "support/game_dir.h"
#include "support/read_only.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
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
    game.write("datafile", "x");
    GameFolder folder(game.path());
    // The player's own folder is still named, for the reader's history of the game.
    EXPECT_EQ(placeRecords(folder, home()), ownFolder(home(), GameFolder(game.path())));
    EXPECT_FALSE(folder.recordFolder());
    // the file of that name already there is the one rewritten, as before
    EXPECT_EQ(folder.recordForWriting(QStringLiteral("state.dat")), game.path() / "STATE.DAT");
    EXPECT_EQ(folder.recordForWriting(QStringLiteral("save2.dat")), game.path() / "save2.dat");
    EXPECT_TRUE(fs::is_empty(home()));
}

TEST_F(RecordFolderTest, AGameThatCannotBeWrittenGetsItsOwnFolder) {
    if (std::string why; !test::readOnlyHolds(&why)) GTEST_SKIP() << why;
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

// The player's own folders as a person would find them: each folder's name and the
// names and bytes of the records in it.
std::map<std::string, std::map<std::string, std::string>> ownFolders(const fs::path& home) {
    std::map<std::string, std::map<std::string, std::string>> all;
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(home / "tessaroon" / "records", ec)) {
        if (folder.path().filename().native().front() == '.') continue;  // the markers
        auto& files = all[folder.path().filename().native()];
        for (const auto& file : fs::directory_iterator(folder.path())) {
            std::ifstream in(file.path(), std::ios::binary);
            files[file.path().filename().native()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return all;
}

std::string slotIn(const fs::path& folder) {
    std::ifstream in(folder / "save1.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game folder played as the program plays it: its own folder is chosen at the start,
// and a save is written there. Several starts of one game folder are several calls.
struct Copy {
    GameDir dir;
    fs::path root() const { return dir.path() / "game"; }
    void script(const std::string& text) const { dir.write("game/datafile", text); }
    fs::path start(const fs::path& home) const { return ownFolder(home, GameFolder(root())); }
    fs::path save(const fs::path& home, const std::string& slot) const {
        const fs::path own = start(home);
        fs::create_directories(own);
        std::ofstream(own / "save1.dat", std::ios::binary) << slot;
        start(home);  // the folder is there now: the next start knows it as this one's
        return own;
    }
};

// An edited script (a patch) goes on with the records of the folder it was played in;
// the folder of the old script is left as it was, for a copy of the game still on it.
// Two copies of a game side by side never share one folder.
TEST(OwnFolder, GoesOnWithTheRecordsOfTheGameFolderAfterItsScriptIsEdited) {
    QTemporaryDir dataHome;
    const fs::path home = dataHome.path().toStdString();
    Copy patched, unpatched;
    patched.script("the first release\r\n");
    unpatched.script("the first release\r\n");
    const fs::path before = patched.save(home, " 7 \r\n");
    std::ofstream(before / kReadHistoryFile, std::ios::binary) << "pages read";
    // A second copy beside the first starts from a copy of its records, the pages read
    // included (the same script), and keeps it.
    const fs::path second = unpatched.start(home);
    EXPECT_NE(second, before);
    EXPECT_EQ(slotIn(second), " 7 \r\n");
    EXPECT_TRUE(fs::exists(second / kReadHistoryFile));
    EXPECT_EQ(unpatched.start(home), second);

    patched.script("the first release, patched\r\n");
    const fs::path after = patched.start(home);
    EXPECT_EQ(slotIn(after), " 7 \r\n") << "the save made before the patch";
    // The lines read too: a line the edit changed counts as unread by itself.
    EXPECT_TRUE(fs::exists(after / kReadHistoryFile));
    EXPECT_TRUE(fs::exists(before / kReadHistoryFile));
    EXPECT_EQ(after.parent_path(), before.parent_path());
    EXPECT_EQ(after.filename().native(), "game-" + *gameIdentity(GameFolder(patched.root())));
    EXPECT_EQ(patched.start(home), after) << "and from then on";
    // The folder of the old script is left as it was.
    EXPECT_EQ(unpatched.start(home), second);
    std::ofstream(after / "save1.dat", std::ios::binary) << " 9 \r\n";
    EXPECT_EQ(slotIn(before), " 7 \r\n");
    EXPECT_EQ(slotIn(second), " 7 \r\n");

    // Patched again: on from the folder used last, not from the first one.
    patched.script("the first release, patched twice\r\n");
    EXPECT_EQ(slotIn(patched.start(home)), " 9 \r\n");
    // Back to a script that has a folder of its own: that one.
    patched.script("the first release\r\n");
    EXPECT_EQ(patched.start(home), before);

    // The same game moved (or mounted elsewhere): where it was holds no game now, so
    // the records go with it.
    {
        Copy moved, there;
        moved.script("a moved game\r\n");
        there.script("a moved game\r\n");
        const fs::path own = moved.save(home, " 4 \r\n");
        fs::remove_all(moved.root());
        EXPECT_EQ(there.start(home), own);
    }

    // The folder used last was removed by the player: a script's own folder is found
    // as for a game folder never seen.
    Copy gone;
    gone.script("another game\r\n");
    const fs::path removed = gone.save(home, " 1 \r\n");
    fs::remove_all(removed);
    gone.script("another game, patched\r\n");
    EXPECT_EQ(gone.start(home).filename().native(), "game-" + *gameIdentity(GameFolder(gone.root())));
    EXPECT_FALSE(fs::exists(removed));
}

// Records kept under the old, path-keyed names: each game folder takes over its own,
// whatever another copy of the same game already has.
TEST(OwnFolder, TwoCopiesWithOldFoldersEachKeepTheirOwn) {
    QTemporaryDir dataHome;
    const fs::path home = dataHome.path().toStdString();
    struct Case {
        const char* what;
        bool keptForTheScript;  // a <name>-<identity> folder made before, by another copy
    };
    for (const Case c : {Case{"only the old folders", false}, Case{"a folder for the script already", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / "tessaroon");
        Copy first, second, third;
        for (const Copy* copy : {&first, &second, &third}) copy->script("one game\r\n");
        for (const auto& [copy, slot] : {std::pair{&first, " 1 \r\n"}, std::pair{&second, " 2 \r\n"}}) {
            const fs::path legacy = userRecordFolder(home, copy->root());
            fs::create_directories(legacy);
            std::ofstream(legacy / "save1.dat", std::ios::binary) << slot;
        }
        if (c.keptForTheScript) third.save(home, " 3 \r\n");

        const fs::path a = first.start(home), b = second.start(home);
        EXPECT_NE(a, b);
        EXPECT_EQ(slotIn(a), " 1 \r\n");
        EXPECT_EQ(slotIn(b), " 2 \r\n");
        EXPECT_EQ(first.start(home), a);
        EXPECT_EQ(second.start(home), b);
        if (c.keptForTheScript) EXPECT_EQ(slotIn(third.start(home)), " 3 \r\n");
        // Nothing lost: every save is in exactly one folder.
        std::multiset<std::string> saves;
        for (const auto& [name, files] : ownFolders(home))
            if (files.count("save1.dat")) saves.insert(files.at("save1.dat"));
        EXPECT_EQ(saves, (c.keptForTheScript ? std::multiset<std::string>{" 1 \r\n", " 2 \r\n", " 3 \r\n"}
                                             : std::multiset<std::string>{" 1 \r\n", " 2 \r\n"}));
    }
}

// The marker is the player's file too, and may be anything: a damaged one, one naming
// another path (two paths whose hashes met) or leaving the records folder, is passed
// over as if there were none.
TEST(OwnFolder, PassesOverAMarkerThatIsNotThisGameFoldersOwn) {
    QTemporaryDir dataHome;
    const fs::path home = dataHome.path().toStdString();
    Copy game;
    game.script("a game\r\n");
    const fs::path own = game.save(home, " 5 \r\n");
    const fs::path places = home / "tessaroon" / "records" / ".places";
    ASSERT_EQ(std::distance(fs::directory_iterator(places), fs::directory_iterator()), 1);
    const fs::path marker = fs::directory_iterator(places)->path();
    fs::create_directories(home / "elsewhere");
    const std::string otherId = "0123456789abcdef";
    for (const std::string& bytes :
         {std::string("folder ../../elsewhere\nscript " + otherId + "\npath " + game.root().native()),
          std::string("folder " + own.filename().native() + "\nscript " + otherId + "\npath /another/game"),
          std::string("folder " + own.filename().native() + "\nscript " + otherId), std::string()}) {
        SCOPED_TRACE(bytes);
        std::ofstream(marker, std::ios::binary | std::ios::trunc) << bytes;
        game.script("a game, patched\r\n");
        const fs::path got = game.start(home);
        EXPECT_EQ(got.parent_path(), own.parent_path());
        EXPECT_FALSE(fs::exists(got / "save1.dat")) << "nothing taken over";
        game.script("a game\r\n");
        EXPECT_EQ(game.start(home), own);
        fs::remove_all(got);
    }
}

}  // namespace
}  // namespace tess
