// SPDX-License-Identifier: GPL-3.0-or-later
// The music, movie and scene rooms: entering, stepping through the list, play and stop.
#include "support/form_fixture.h"

namespace tess::test {
namespace {

class ListRooms : public FormTest {
protected:
    void SetUp() override {
        // All flags are 1, so every room opens.
        game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
        game.picture("Data/題名.jpg", QColor(20, 20, 20));
        game.script({QStringLiteral("text"), QStringLiteral(".k")});
        // The first line of each list is its count, and the quoted title keeps its comma as part
        // of the name.
        list("list.dat", {"3", "\"Talmoのテーマ\"", "\"海, 朝\"", "夜"});
        list("animelist.dat", {"2", "gull", "wave"});
        list("Scenelist.dat", {"4", "朝の手紙", "浜辺", "灯台", "夜明け"});
    }
    // A list file from its lines, in Shift-JIS with CR LF.
    void list(const std::string& name, std::initializer_list<const char*> lines) {
        std::string bytes;
        // Each line, count included, goes through encodeCp932, so the Japanese titles are written
        // as code page 932 bytes, and every line ends in CR LF.
        for (const char* l : lines) bytes += encodeCp932(QString::fromUtf8(l)) + "\r\n";
        game.write(name, bytes);
    }
    void atTitle() {
        start();
        toTitle();
        // Start-up and title requests are dropped so a test sees only what a room asks for.
        media.requests.clear();
    }
    // The path joins the folder prefix and the relative name with a backslash, in the form that
    // the media requests use.
    QString path(const QString& rel) const { return folder->prefix() + QLatin1Char('\\') + rel; }
    QStringList titleTheme() const {
        // These are the two requests that start the title theme, expected after leaving a room
        // that stopped the music.
        return {QStringLiteral("mci Open \"") + path(QStringLiteral("midi\\Talmoのテーマ.mid")) + QStringLiteral("\" alias MIDI1"),
                QStringLiteral("mci Play MIDI1 from 0 notify")};
    }
    void expectShown(std::initializer_list<ImageButton*> shown, std::initializer_list<ImageButton*> hidden) {
        // Shown means visible and enabled; hidden means hidden and also disabled.
        for (ImageButton* b : shown) EXPECT_TRUE(!b->isHidden() && b->isEnabled());
        for (ImageButton* b : hidden) EXPECT_TRUE(b->isHidden() && !b->isEnabled());
    }
};

TEST_F(ListRooms, EachRoomOpensOnItsFirstTitle) {
    const struct {
        void (MainForm::*enter)();
        bool MainForm::*mode;
        QString firstTitle;
        QStringList requests;  // the wave stops in the rooms that play sound; music plays on
        bool stopShown;
    } rooms[] = {
        {&MainForm::MusicImage_Click, &MainForm::MusicMode, QStringLiteral("Talmoのテーマ"), {"wave (null) 1"}, true},
        {&MainForm::AnimeImage_Click, &MainForm::AnimeMode, QStringLiteral("gull"), {"wave (null) 1"}, true},
        {&MainForm::SceneImage_Click, &MainForm::SceneMode, QStringLiteral("朝の手紙"), {}, false},
    };
    // Each room is entered from a fresh title screen through its member function pointer, and its
    // mode flag is read through a member pointer.
    for (const auto& r : rooms) {
        atTitle();
        (form.get()->*r.enter)();
        EXPECT_TRUE(form.get()->*r.mode);
        // The bools add up as integers, so a sum of 1 means exactly one mode is on.
        const int on = form->TitleMode + form->GameMode + form->LoadMode + form->CGMode + form->MusicMode +
                       form->SceneMode + form->AnimeMode;
        EXPECT_EQ(on, 1) << r.firstTitle.toStdString();
        EXPECT_EQ(page(), r.firstTitle);
        EXPECT_FALSE(form->Label1->isHidden());
        EXPECT_EQ(media.requests, r.requests) << r.firstTitle.toStdString();
        // All three rooms share the music room's paging and play buttons, while the gallery and
        // title buttons are hidden.
        expectShown({form->MusicGo, form->MusicBack, form->MusicPlay, form->SystemBack},
                    {form->CGGo, form->CGBack, form->NewGameImage, form->EndImage});
        // Only the music and movie rooms show Stop.
        EXPECT_EQ(!form->MusicStop->isHidden(), r.stopShown);
    }
    // The last room entered is the scene room, and it starts on index 1 with marker 1.
    EXPECT_EQ(form->SceneIndex, 1);
    EXPECT_EQ(form->SceneMarker, 1);
}

TEST_F(ListRooms, LockedRoomsOnlySaySo) {
    // With these flags the scene, music and movie rooms all refuse entry.
    game.write("endlist.dat", "4\r\n1\r\n0\r\n0\r\n2\r\n");
    atTitle();
    for (auto enter : {&MainForm::SceneImage_Click, &MainForm::MusicImage_Click, &MainForm::AnimeImage_Click}) {
        // Label1 is cleared first so that each click has to write the message itself.
        form->Label1->setText(QString());
        (form.get()->*enter)();
        EXPECT_EQ(page(), QStringLiteral("ゲームをクリアーしてください。"));
        EXPECT_TRUE(form->TitleMode);
        EXPECT_FALSE(form->MusicMode || form->SceneMode || form->AnimeMode);
        EXPECT_TRUE(form->MusicPlay->isHidden());
    }
    EXPECT_TRUE(media.requests.isEmpty());
}

TEST_F(ListRooms, NextAndPreviousStopAtTheEndsAndPlayNothing) {
    atTitle();
    form->MusicImage_Click();
    media.requests.clear();
    // Two presses reach the third and last title.
    form->MusicGo_Click();
    form->MusicGo_Click();
    EXPECT_EQ(page(), QStringLiteral("夜"));
    // A press on the last title keeps the page at 3.
    form->MusicGo_Click();
    EXPECT_EQ(form->MusicPage, 3);
    EXPECT_EQ(page(), QStringLiteral("夜"));
    // Three presses back from page 3 stop at 1.
    for (int i = 0; i < 3; ++i) form->MusicBack_Click();
    EXPECT_EQ(form->MusicPage, 1);
    form->MusicGo_Click();
    EXPECT_EQ(page(), QStringLiteral("海, 朝"));  // quotes keep the comma
    // Paging alone sends no media requests.
    EXPECT_TRUE(media.requests.isEmpty());

    form->SystemBack_Click();
    form->SceneImage_Click();
    // In the scene room the same buttons page. The marker goes up by 2 per title here, so index 4
    // gives marker 7 and index 3 gives 5.
    for (int i = 0; i < 3; ++i) form->MusicGo_Click();
    EXPECT_EQ(form->SceneIndex, 4);
    EXPECT_EQ(form->SceneMarker, 7);
    EXPECT_EQ(page(), QStringLiteral("夜明け"));
    // A press past the fourth scene leaves the marker at 7.
    form->MusicGo_Click();
    EXPECT_EQ(form->SceneMarker, 7);
    form->MusicBack_Click();
    EXPECT_EQ(form->SceneIndex, 3);
    EXPECT_EQ(form->SceneMarker, 5);
    form->MusicStop_Click();  // does nothing in the scene room
    EXPECT_TRUE(form->SceneMode);
}

TEST_F(ListRooms, MusicRoomPlaysLoopsAndStops) {
    atTitle();
    form->MusicImage_Click();
    form->MusicGo_Click();
    media.requests.clear();
    // Play stops and closes whatever MIDI1 holds, then opens the current title's file under midi
    // and plays it with notify.
    form->MusicPlay_Click();
    EXPECT_EQ(media.requests, (QStringList{"mci Stop MIDI1", "mci Close MIDI1",
                                           QStringLiteral("mci Open \"") + path(QStringLiteral("midi\\海, 朝.mid")) +
                                               QStringLiteral("\" alias MIDI1"),
                                           "mci Play MIDI1 from 0 notify"}));
    // The piece repeats through the looping watch.
    media.requests.clear();
    // musicEnded delivers the end-of-piece notice with the status reply set to stopped. The form
    // asks for the mode and plays from 0 again.
    media.statusReply = QStringLiteral("stopped");
    media.musicEnded();
    EXPECT_EQ(media.requests, (QStringList{"mci Status MIDI1 mode", "mci Play MIDI1 from 0 notify"}));
    media.requests.clear();
    form->MusicStop_Click();
    // Stop closes the piece as well.
    EXPECT_EQ(media.requests, (QStringList{"mci Stop MIDI1", "mci Close MIDI1"}));
    media.requests.clear();
    form->SystemBack_Click();
    // Back stops and closes once more before the title theme starts.
    EXPECT_EQ(media.requests, (QStringList{"mci Stop MIDI1", "mci Close MIDI1"}) + titleTheme());
    EXPECT_TRUE(form->TitleMode);
    EXPECT_FALSE(form->MusicMode);
    EXPECT_TRUE(form->MusicPlay->isHidden());
    EXPECT_FALSE(form->CGImage->isHidden());
}

TEST_F(ListRooms, MovieRoomPlaysInThePictureAreaWithTheMusicOn) {
    atTitle();
    form->AnimeImage_Click();
    form->MusicGo_Click();
    media.requests.clear();
    form->MusicPlay_Click();
    // Loading a movie closes any open one, sets the AVI device, the file and Picture1 as its
    // window, then opens it, turns sound on, goes to the start and plays.
    const QStringList load{"movie Close",
                           "movie DeviceType=AVIVideo",
                           QStringLiteral("movie FileName=") + path(QStringLiteral("avi\\wave.AVI")),
                           "movie hWndDisplay=Picture1",
                           "movie Open",
                           "movie Sound",
                           "movie Prev",
                           "movie Play"};
    EXPECT_EQ(media.requests, load);
    media.requests.clear();
    form->MusicStop_Click();
    // Stop in the movie room only stops the movie, leaving it open.
    EXPECT_EQ(media.requests, QStringList{"movie Stop"});
    media.requests.clear();
    form->MusicPlay_Click();  // from its start again
    // Playing again runs the whole load sequence, so the movie starts from the beginning.
    EXPECT_EQ(media.requests, load);
    media.requests.clear();
    form->SystemBack_Click();
    EXPECT_EQ(media.requests,
              (QStringList{"movie Stop", "movie Close", "mci Stop MIDI1", "mci Close MIDI1"}) + titleTheme());
    EXPECT_FALSE(form->AnimeMode);
    EXPECT_TRUE(form->TitleMode);
}

TEST_F(ListRooms, BackFromTheSceneRoomStopsTheMusic) {
    atTitle();
    form->SceneImage_Click();
    // The scene room sent nothing on entry, yet leaving still stops the music and restarts the
    // title theme.
    form->SystemBack_Click();
    EXPECT_EQ(media.requests, (QStringList{"mci Stop MIDI1", "mci Close MIDI1"}) + titleTheme());
    EXPECT_TRUE(form->TitleMode);
    EXPECT_FALSE(form->SceneMode);
}

TEST_F(ListRooms, ListLayoutsReadAlike) {
    // Each layout must give the three titles A, B and C. The count may sit on its own line or
    // share a line with the titles, quotes are removed, spaces around the count are dropped, and
    // an unquoted comma splits "A, B" into two titles.
    const char* const layouts[] = {
        "3\r\nA\r\nB\r\nC\r\n",
        "3,A,B,C\r\n",
        "3,\"A\",\"B\",\"C\"\r\n",
        " 3 \r\nA, B\r\n\"C\"\r\n",
        "3\r\nA\r\nB\r\nC\r\nD\r\nE\r\n",  // nothing after the count's titles is read
    };
    for (const char* l : layouts) {
        game.write("list.dat", l);
        atTitle();
        form->MusicImage_Click();
        // Titles are indexed from 1.
        EXPECT_EQ(form->MusicCount, 3) << l;
        EXPECT_EQ(form->MusicTitles[1], QStringLiteral("A")) << l;
        EXPECT_EQ(form->MusicTitles[2], QStringLiteral("B")) << l;
        EXPECT_EQ(form->MusicTitles[3], QStringLiteral("C")) << l;
        EXPECT_EQ(page(), QStringLiteral("A")) << l;
    }
}

TEST_F(ListRooms, BadListsOpenTheRoomWithWhatCouldBeReadOrSayWhatIsWrong) {
    // The cases cover a missing file, a count that is not 1 to 10, too few titles and too many.
    const struct {
        const char* bytes;  // nullptr: no file at all
        int count;
        const char* caption;
    } cases[] = {
        {nullptr, 0, "list.dat が見つかりません。"},
        {"", 0, "list.dat の1行目に1から10までの件数がありません。"},
        {"abc\r\nA\r\n", 0, "list.dat の1行目に1から10までの件数がありません。"},
        {"0\r\n", 0, "list.dat の1行目に1から10までの件数がありません。"},
        {"-2\r\nA\r\n", 0, "list.dat の1行目に1から10までの件数がありません。"},
        {"3\r\n", 0, "list.dat に題名がありません。"},
        {"3\r\nA\r\nB\r\n", 2, "A"},
        {"12\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n", 10, "1"},
    };
    // A count of 3 with two titles opens with 2, and a count of 12 is held to 10.
    for (const auto& c : cases) {
        std::filesystem::remove(game.path() / "list.dat");
        if (c.bytes) game.write("list.dat", c.bytes);
        atTitle();
        form->MusicImage_Click();
        EXPECT_TRUE(form->MusicMode) << c.caption;
        EXPECT_EQ(form->MusicCount, c.count) << c.caption;
        EXPECT_EQ(page(), QString::fromUtf8(c.caption));
        // Twelve presses walk past the end of any list; the page stops at the count, or at 1 when
        // nothing was read.
        for (int i = 0; i < 12; ++i) form->MusicGo_Click();
        EXPECT_EQ(form->MusicPage, std::max(c.count, 1)) << c.caption;
        if (c.count == 10) EXPECT_EQ(page(), QStringLiteral("10"));
        media.requests.clear();
        form->MusicPlay_Click();
        // Play sends its four requests only when there is a title to play.
        EXPECT_EQ(media.requests.size(), c.count > 0 ? 4 : 0) << c.caption;
        form->SystemBack_Click();
        EXPECT_TRUE(form->TitleMode);
        EXPECT_FALSE(media.ended);
    }
    // A folder in the list's place cannot be read.
    std::filesystem::remove(game.path() / "list.dat");
    // Writing a file inside list.dat makes it a folder. The name then exists but cannot be read,
    // which gives its own message.
    game.write("list.dat/x", "");
    atTitle();
    form->MusicImage_Click();
    EXPECT_EQ(page(), QStringLiteral("list.dat を読み込めません。"));
}

TEST_F(ListRooms, AnEmptyListLeavesTheMovieAndSceneRoomsWithNothingToPlay) {
    // A count that is not a number and a missing scene list leave both rooms empty.
    game.write("animelist.dat", "x\r\n");
    std::filesystem::remove(game.path() / "Scenelist.dat");
    atTitle();
    form->AnimeImage_Click();
    EXPECT_EQ(page(), QStringLiteral("animelist.dat の1行目に1から10までの件数がありません。"));
    media.requests.clear();
    // With nothing in the list, Play sends no movie request.
    form->MusicPlay_Click();
    EXPECT_TRUE(media.only("movie ").isEmpty());
    form->SystemBack_Click();
    form->SceneImage_Click();
    EXPECT_EQ(page(), QStringLiteral("Scenelist.dat が見つかりません。"));
    // Play in the empty scene room does not start the game.
    form->MusicPlay_Click();
    EXPECT_TRUE(form->SceneMode);
    EXPECT_FALSE(form->GameMode);
}

}  // namespace
}  // namespace tess::test
