// SPDX-License-Identifier: GPL-3.0-or-later
// A game on a read-only folder (a disc, a mounted image) played through: a picture, a
// setting, a save, a load, an ending and a restart. Its records go to the player's own
// folder, byte for byte what a writable copy of the game gets beside it, and the game
// folder is left as it was.
#include "platform/record_place.h"
#include "support/form_fixture.h"
#include "support/read_only.h"

#include <QTemporaryDir>
#include <map>

namespace tess::test {
namespace {

namespace fs = std::filesystem;

// Every file in a folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> all;
    if (!fs::exists(root)) return all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_directory()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        all[fs::relative(e.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

void makeGame(const GameDir& g) {
    g.picture("data/001.jpg", QColor(200, 0, 0));
    g.picture("data/002.jpg", QColor(0, 0, 200));
    g.picture("data/nowload.jpg", QColor(250, 250, 250));
    g.script({
        QStringLiteral(".c 1"),
        QStringLiteral("first page"),
        QStringLiteral(".k"),
        QStringLiteral(".p 7"),
        QStringLiteral(".c 2"),
        QStringLiteral("before the choice"),
        QStringLiteral(".s"),
        QStringLiteral("Skip"),
        QStringLiteral("はい"),
        QStringLiteral("Skip"),
        QStringLiteral("いいえ"),
        QStringLiteral("-"),
        QStringLiteral(".f 2"),
        QStringLiteral(".E"),
    });
    // A game shipped with its settings: sound effects on, voice off, music on.
    g.write("state.dat", " 1 \r\n 0 \r\n 1 \r\n");
}

class ReadOnlyGame : public FormTest {
protected:
    QTemporaryDir dataHome;
    fs::path home() const { return fs::path(dataHome.path().toStdString()); }
    fs::path own() const { return ownFolder(home(), GameFolder(game.path())); }

    void SetUp() override {
        if (std::string why; !readOnlyHolds(&why)) GTEST_SKIP() << why;
        makeGame(game);
        makeReadOnly(game.path());
    }
    void TearDown() override {
        form.reset();
        makeWritable(game.path());
    }
    // As the program starts: the folder's records placed, then the window.
    void startPlaced() {
        form.reset();
        media.requests.clear();
        media.ended = false;
        folder = std::make_unique<GameFolder>(game.path());
        placeRecords(*folder, home());
        form = std::make_unique<MainForm>(*folder, media);
        form->Timer1.stop();
        form->Timer2.stop();
    }

    // The whole play, the same on either folder; `restart` starts the program again.
    void play(const std::function<void()>& restart) {
        restart();
        EXPECT_EQ(form->VoiceFlag, 0) << "the game's own state.dat is read";
        toTitle();
        form->NewGameImage_Click();
        EXPECT_TRUE(near(shown(), QColor(200, 0, 0)));
        EXPECT_EQ(page(), QStringLiteral("first page\r\n"));
        form->SEOff_Click();
        form->imgAhead_Click();  // to the choice, past the save point
        ASSERT_EQ(form->SavePoint, 7);
        form->save[3]->trigger();
        form->load[3]->trigger();
        EXPECT_TRUE(near(shown(), QColor(0, 0, 200)));
        EXPECT_EQ(form->lblSel[0]->text(), QStringLiteral("はい"));
        form->imgSel_Click(0);  // the ending, then the title
        EXPECT_TRUE(form->TitleMode);
        ASSERT_FALSE(media.ended) << media.requests.join(QLatin1Char('\n')).toStdString();

        restart();
        EXPECT_EQ(form->SEFlag, 0) << "the setting changed is read back";
        EXPECT_EQ(form->VoiceFlag, 0);
        toTitle();
        EXPECT_TRUE(form->CGSeen[1] && form->CGSeen[2]);
        EXPECT_EQ(form->EndFlag[2], 1);
        form->LoadSlot(3);
        EXPECT_EQ(form->SavePoint, 7);
        EXPECT_TRUE(near(shown(), QColor(0, 0, 200)));
        EXPECT_FALSE(media.ended);
    }
};

TEST_F(ReadOnlyGame, IsPlayedThroughWithItsRecordsInThePlayersOwnFolder) {
    const auto before = contents(game.path());
    play([this] { startPlaced(); });
    EXPECT_EQ(contents(game.path()), before) << "the game folder is not touched";

    // The same play on a writable copy keeps its records beside the game, as ever.
    GameDir twin;
    makeGame(twin);
    GameFolder twinFolder(twin.path());
    placeRecords(twinFolder, home());
    ASSERT_FALSE(twinFolder.recordFolder());
    play([&] {
        form.reset();
        media.ended = false;
        form = std::make_unique<MainForm>(twinFolder, media);
        form->Timer1.stop();
        form->Timer2.stop();
    });
    form.reset();

    std::map<std::string, std::string> written = contents(twin.path());
    for (const auto& [name, bytes] : contents(game.path())) written.erase(name);
    ASSERT_EQ(written.size(), 3u) << "cgmode.dat, endlist.dat, save3.dat";
    written["state.dat"] = twin.read("state.dat");  // shipped with the game, then changed
    EXPECT_EQ(contents(own()), written);
    EXPECT_EQ(written["save3.dat"], " 7 \r\n");
    EXPECT_EQ(written["state.dat"], " 0 \r\n 0 \r\n 1 \r\n");
}

TEST_F(ReadOnlyGame, ThePlayersCopyIsReadBeforeTheGames) {
    fs::create_directories(own());
    std::ofstream(own() / "state.dat", std::ios::binary) << " 0 \r\n 1 \r\n 0 \r\n";
    std::ofstream(own() / "endlist.dat", std::ios::binary) << "4\r\n1\r\n1\r\n1\r\n1\r\n";
    startPlaced();
    EXPECT_EQ(form->SEFlag, 0);
    EXPECT_EQ(form->VoiceFlag, 1);
    EXPECT_EQ(form->BGMFlag, 0);
    toTitle();
    EXPECT_EQ(form->EndFlag[4], 1);
}

// A patch to the script (the player made the folder writable for it, then read-only
// again) keeps the records: the save made before it loads after it, also when the save
// was the first record ever written for the game.
TEST_F(ReadOnlyGame, ASaveMadeBeforeAPatchToTheScriptLoadsAfterIt) {
    startPlaced();
    toTitle();
    form->NewGameImage_Click();
    form->imgAhead_Click();
    ASSERT_EQ(form->SavePoint, 7);
    form->save[3]->trigger();
    form.reset();

    makeWritable(game.path());
    std::ofstream(game.path() / "datafile", std::ios::binary | std::ios::app) << "\r\n";
    makeReadOnly(game.path());
    startPlaced();
    toTitle();
    form->LoadSlot(3);
    EXPECT_EQ(form->SavePoint, 7);
    EXPECT_TRUE(near(shown(), QColor(0, 0, 200)));
    EXPECT_TRUE(fs::exists(own() / "save3.dat"));
}

// When the player's own folder cannot be written either, the first picture ends the
// game with the file error, as on a read-only folder before.
TEST_F(ReadOnlyGame, NowhereToWriteIsTheFileErrorAtTheFirstPicture) {
    makeReadOnly(home());
    startPlaced();
    toTitle();
    form->NewGameImage_Click();
    makeWritable(home());
    EXPECT_TRUE(media.ended);
    ASSERT_EQ(media.only("msgbox").size(), 1);
    EXPECT_EQ(media.only("msgbox")[0], QStringLiteral("msgbox ファイルエラー ファイルに書き込めません。\ncgmode.dat"));
}

}  // namespace
}  // namespace tess::test
