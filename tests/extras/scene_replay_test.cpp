// SPDX-License-Identifier: GPL-3.0-or-later
// Scene replay: from a scene's start marker to the marker after it, then the title screen.
#include "support/form_fixture.h"

namespace tess::test {
namespace {

// This picture fills the area from Play until a scene's start marker is reached.
const QColor kLoading(250, 250, 250);
// Scene three's own picture, shown by its ".c 1".
const QColor kScenePicture(0, 120, 0);

class SceneReplay : public FormTest {
protected:
    // The script's markers follow the rule of replay(): scene n starts after marker 2n-1 and ends
    // at 2n. Scene three's start ".h 5" is matched only as written, so "05", "5 " and ".H 5" are
    // passed over. Its end, ".h 06", is read as the number 6. Scene four's end, 8, is absent. The
    // scene list holds six titles, so indices up to 6 can be chosen.
    void SetUp() override {
        game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
        game.picture("data/nowload.jpg", kLoading);
        game.picture("data/001.jpg", kScenePicture);
        game.write("Scenelist.dat", "6\r\none\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n");
        game.script({
            QStringLiteral(".h 1"), QStringLiteral("scene one"), QStringLiteral(".k"),
            QStringLiteral(".h 2"), QStringLiteral("between"), QStringLiteral(".k"),
            QStringLiteral(".h 3"), QStringLiteral("scene two"), QStringLiteral(".k"),
            QStringLiteral(".h 4"),
            QStringLiteral(".h 05"), QStringLiteral("wrong leading zero"), QStringLiteral(".k"),
            QStringLiteral(".h 5 "), QStringLiteral("wrong trailing blank"), QStringLiteral(".k"),
            QStringLiteral(".H 5"), QStringLiteral("wrong capital"), QStringLiteral(".k"),
            QStringLiteral(".h 5"), QStringLiteral(".c 1"), QStringLiteral("scene three"), QStringLiteral(".k"),
            QStringLiteral(".s"), QStringLiteral("*nowhere"), QStringLiteral("A"), QStringLiteral("Skip"),
            QStringLiteral("B"), QStringLiteral("-"), QStringLiteral("after the choice"), QStringLiteral(".k"),
            QStringLiteral(".h 06"), QStringLiteral("never shown"), QStringLiteral(".k"),
            QStringLiteral(".h 7"), QStringLiteral("scene four"), QStringLiteral(".k"),
            QStringLiteral(".h 9"), QStringLiteral("runs on"), QStringLiteral(".k"),
            QStringLiteral(".E"),
        });
    }
    // From the title into the scene room, scene `index` selected, then Play.
    void replay(int index) {
        // Each MusicGo_Click moves the selection one scene on. For index 3 that is two clicks, and
        // the start marker is 2 * 3 - 1 = 5.
        form->SceneImage_Click();
        for (int i = 1; i < index; ++i) form->MusicGo_Click();
        ASSERT_EQ(form->SceneMarker, 2 * index - 1);
        // Clearing here leaves only the requests that Play itself makes, so callers can check them
        // from the first one.
        media.requests.clear();
        form->MusicPlay_Click();
    }
    // Back on the title, the script is closed and the advance button gives way to the title's New
    // Game picture.
    void expectOnTheTitle() {
        EXPECT_TRUE(form->TitleMode);
        EXPECT_FALSE(form->GameMode || form->SceneMode);
        EXPECT_FALSE(form->ScenarioFile.has_value());
        EXPECT_TRUE(form->imgAhead->isHidden());
        EXPECT_FALSE(form->NewGameImage->isHidden());
    }
};

TEST_F(SceneReplay, ASceneRunsFromItsExactStartMarkerToTheNumberAfterIt) {
    start();
    toTitle();
    // Scene three starts after ".h 5", so its ".c 1" shows the scene picture and its first page is
    // "scene three".
    replay(3);
    EXPECT_TRUE(form->GameMode);
    EXPECT_TRUE(form->SceneMode);
    EXPECT_FALSE(form->TitleMode || form->MusicMode);
    EXPECT_FALSE(form->Loading);
    // The title theme stops before the script is opened.
    EXPECT_EQ(media.requests.mid(0, 3), (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    EXPECT_EQ(page(), QStringLiteral("scene three\r\n"));
    EXPECT_TRUE(near(shown(), kScenePicture));
    EXPECT_FALSE(form->imgAhead->isHidden());
    EXPECT_TRUE(form->imgAhead->isEnabled());
    // During a replay, the system back button stays hidden while the advance button is shown and
    // enabled.
    EXPECT_TRUE(form->SystemBack->isHidden());

    // The choice is passed over; its block is read as text.
    form->imgAhead_Click();
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("*nowhere\r\nA\r\nSkip\r\nB\r\n-\r\nafter the choice\r\n"));
    // Passing over the choice makes no beep.
    EXPECT_EQ(media.requests.count(QStringLiteral("beep")), 0);

    // ".h 06" is the number after 5: the replay ends there and nothing after it is read.
    media.requests.clear();
    // This click meets ".h 06" and returns to the title in the same sequence that Play used to
    // leave it.
    form->imgAhead_Click();
    expectOnTheTitle();
    EXPECT_NE(page(), QStringLiteral("never shown\r\n"));
    EXPECT_EQ(media.requests.mid(0, 3), (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    EXPECT_EQ(media.requests.last(), QStringLiteral("mci Play MIDI1 from 0 notify"));  // the title theme again

    // A second replay opens the script again and finds its own start.
    replay(3);
    EXPECT_EQ(page(), QStringLiteral("scene three\r\n"));
}

TEST_F(SceneReplay, EachSceneStartsAfterItsOwnMarker) {
    // clicksToEnd counts the advance clicks from the first page back to the title. Scene three
    // needs 3 because its choice block and the page after it come before ".h 06".
    const struct {
        int index;
        const char* first;
        int clicksToEnd;
    } cases[] = {{1, "scene one\r\n", 1}, {2, "scene two\r\n", 1}, {3, "scene three\r\n", 3}};
    start();
    toTitle();
    for (const auto& c : cases) {
        replay(c.index);
        EXPECT_EQ(page(), QString::fromUtf8(c.first)) << c.index;
        for (int i = 0; i < c.clicksToEnd; ++i) {
            EXPECT_FALSE(form->TitleMode) << c.index;
            form->imgAhead_Click();
        }
        expectOnTheTitle();
    }
    // Three replays in a row never end the program.
    EXPECT_FALSE(media.ended);
}

TEST_F(SceneReplay, WithoutAStartMarkerTheLoadingPictureStaysAndTheMenusStillWork) {
    start();
    toTitle();
    replay(6);  // marker 11 is nowhere in the script
    // With no start marker the loading picture stays and no page is shown. Play has still
    // finished, so Loading is false.
    EXPECT_TRUE(near(shown(), kLoading));
    EXPECT_TRUE(form->imgAhead->isHidden());
    EXPECT_TRUE(form->GameMode && form->SceneMode);
    EXPECT_FALSE(form->Loading);
    EXPECT_TRUE(form->SystemMenu->isEnabled());
    EXPECT_FALSE(media.ended);
    form->EndMenu->trigger();
    // The End menu still works, and it ends the program.
    EXPECT_TRUE(media.ended);
}

TEST_F(SceneReplay, WithoutItsEndMarkerASceneRunsOnToTheStorysEnd) {
    start();
    toTitle();
    replay(4);  // marker 8 never comes
    EXPECT_EQ(page(), QStringLiteral("scene four\r\n"));
    // Another scene's marker does not end it, but takes the advance button away.
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("runs on\r\n"));
    EXPECT_TRUE(form->imgAhead->isHidden());
    EXPECT_TRUE(form->SceneMode);
    form->imgAhead_Click();  // the end of the story
    expectOnTheTitle();
}

TEST_F(SceneReplay, AMarkerThatIsNotANumberIsAFileError) {
    // Scene one's replay reads on from ".h 1" and meets ".h two", which has no number.
    game.script({QStringLiteral(".h 1"), QStringLiteral("one"), QStringLiteral(".h two"), QStringLiteral(".k")});
    start();
    toTitle();
    replay(1);
    ASSERT_EQ(media.only("msgbox").size(), 1);
    EXPECT_TRUE(media.only("msgbox")[0].startsWith(QStringLiteral("msgbox ファイルエラー ")));
    // After the message box, the program is ended.
    EXPECT_EQ(media.requests.last(), QStringLiteral("end"));
}

TEST_F(SceneReplay, AMissingScriptIsAFileErrorAndAMissingLoadingPictureLeavesTheAreaBlack) {
    std::filesystem::remove(game.path() / "data/nowload.jpg");
    game.script({QStringLiteral(".h 1"), QStringLiteral(".k"), QStringLiteral(".h 2")});
    start();
    toTitle();
    // The script is swapped after the title is reached; Play opens it again, so the replay reads
    // this one, which has no markers.
    game.script({QStringLiteral("no markers"), QStringLiteral(".k")});
    replay(1);
    // The loading picture is gone and no start marker is found, so the picture area stays black,
    // but the program keeps running.
    EXPECT_TRUE(near(shown(), Qt::black));
    EXPECT_FALSE(media.ended);

    // Without the script file, Play shows a message naming it and ends the program.
    std::filesystem::remove(game.path() / "datafile");
    start();
    toTitle();
    replay(1);
    ASSERT_EQ(media.only("msgbox").size(), 1);
    EXPECT_TRUE(media.only("msgbox")[0].contains(QStringLiteral("datafile")));
    EXPECT_TRUE(media.ended);
}

}  // namespace
}  // namespace tess::test
