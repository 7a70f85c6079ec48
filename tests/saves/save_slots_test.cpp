// SPDX-License-Identifier: GPL-3.0-or-later
// Saving at a save point and resuming in front of its choice.
#include "support/form_fixture.h"

namespace tess::test {
namespace {

class Saves : public FormTest {
protected:
    void SetUp() override {
        // The pale picture stands for the loading screen; a load that finds no matching marker in
        // the script leaves it on screen, which AMissingMarkerLeavesTheLoadingPicture checks by
        // its colour.
        game.picture("data/nowload.jpg", QColor(250, 250, 250));
        game.picture("data/005.jpg", QColor(0, 120, 0));
        // The decoy markers ".p 120", ".p 012" and ".p 12 " come before the real ".p 12", so a
        // load has to match the whole marker line exactly rather than its number or a prefix. ".c
        // 5" puts up the green picture that the resume checks look for.
        game.script({
            QStringLiteral("opening"),
            QStringLiteral(".k"),
            QStringLiteral(".p 120"),
            QStringLiteral("wrong 120"),
            QStringLiteral(".k"),
            QStringLiteral(".p 012"),
            QStringLiteral("wrong 012"),
            QStringLiteral(".k"),
            QStringLiteral(".p 12 "),
            QStringLiteral("wrong trailing blank"),
            QStringLiteral(".k"),
            QStringLiteral(".p 12"),
            QStringLiteral(".c 5"),
            QStringLiteral("before the choice"),
            QStringLiteral(".s"),
            QStringLiteral("Skip"),
            QStringLiteral("はい"),
            QStringLiteral("Skip"),
            QStringLiteral("いいえ"),
            QStringLiteral("-"),
            QStringLiteral("after the choice"),
            QStringLiteral(".k"),
        });
    }
    void playToTheChoice() {
        startStory();
        // The first three clicks each read past a decoy page and the fourth reaches the choice.
        // SavePoint alone cannot tell ".p 012" from ".p 12", so the load tests also check the
        // resumed screen.
        for (int i = 0; i < 4; ++i) form->imgAhead_Click();
        ASSERT_EQ(form->SavePoint, 12);
    }
    // A correct resume lands on the choice itself: the text window and the Ahead button are
    // hidden, the first caption is up, and the picture from ".c 5" is shown.
    void expectResumedAtTheChoice() {
        EXPECT_EQ(form->SavePoint, 12);
        EXPECT_TRUE(form->GameMode);
        EXPECT_FALSE(form->TitleMode || form->LoadMode);
        EXPECT_FALSE(form->Loading);
        EXPECT_TRUE(form->imgAhead->isHidden());
        EXPECT_TRUE(form->Label1->isHidden());
        EXPECT_EQ(form->lblSel[0]->text(), QStringLiteral("はい"));
        EXPECT_FALSE(form->lblSel[0]->isHidden());
        EXPECT_TRUE(near(shown(), QColor(0, 120, 0)));
        EXPECT_FALSE(media.ended);
    }
};

TEST_F(Saves, SlotFileHoldsThePrintFormLine) {
    playToTheChoice();
    form->save[3]->trigger();
    EXPECT_EQ(game.read("save3.dat"), std::string("\x20\x31\x32\x20\x0D\x0A"));
    // A negative value shows how the slot file is laid out: the minus sign comes first, then one
    // blank and CR LF.
    form->SavePoint = -5;
    form->SaveSlot(6);
    EXPECT_EQ(game.read("save6.dat"), "-5 \r\n");
}

TEST_F(Saves, MenuLoadStopsTheSoundThenResumesInFrontOfTheChoice) {
    playToTheChoice();
    form->SaveSlot(2);
    form->imgSel_Click(1);
    ASSERT_EQ(page(), QStringLiteral("after the choice\r\n"));
    // SavePoint is zeroed and the log cleared so that both the value 12 and the first requests can
    // only come from this load.
    form->SavePoint = 0;
    media.requests.clear();
    form->load[2]->trigger();
    expectResumedAtTheChoice();
    // The sound stops before the scenario is read again, then the resumed choice beeps.
    EXPECT_EQ(media.requests.mid(0, 3), (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    EXPECT_EQ(media.requests.count(QStringLiteral("beep")), 1);
    form->imgSel_Click(0);
    EXPECT_EQ(page(), QStringLiteral("after the choice\r\n"));
}

TEST_F(Saves, TitleLoadMenuGivesTheSameResult) {
    playToTheChoice();
    form->SaveSlot(1);
    form->SaveSlot(3);
    for (int slot : {1, 3}) {
        start();
        toTitle();
        form->LoadGameImage_Click();
        ASSERT_TRUE(form->LoadMode);
        media.requests.clear();
        // In load mode the title buttons load slots, so NewGameImage loads slot 1 and the extras
        // button loads slot 3.
        if (slot == 1) form->NewGameImage_Click();
        else form->CGImage_Click();  // a locked extras button still loads its slot
        expectResumedAtTheChoice();
        EXPECT_EQ(media.requests.mid(0, 3), (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    }
}

TEST_F(Saves, AMissingMarkerLeavesTheLoadingPicture) {
    // The script has no ".p 99", so the search for the marker reads to the end of the file.
    game.write("save4.dat", " 99 \r\n");
    start();
    toTitle();
    form->LoadSlot(4);
    EXPECT_EQ(form->SavePoint, 99);
    EXPECT_TRUE(near(shown(), QColor(250, 250, 250)));
    EXPECT_TRUE(form->imgAhead->isHidden());
    EXPECT_TRUE(form->ScenarioFile && form->ScenarioFile->atEnd());
    EXPECT_FALSE(form->Loading);
    EXPECT_FALSE(media.ended);
}

TEST_F(Saves, AnEmptySlotIsReportedAndNothingChanges) {
    game.write("save5.dat", "");
    game.write("save6.dat", "garbage\r\n");
    start();
    toTitle();
    form->LoadGameImage_Click();
    // Slot 2 was never written, slot 5 is empty and slot 6 holds no number; each gives exactly one
    // message box and leaves the title in load mode.
    for (int slot : {2, 5, 6}) {
        media.requests.clear();
        form->LoadSlot(slot);
        ASSERT_EQ(media.requests.size(), 1) << slot;
        EXPECT_TRUE(media.requests[0].startsWith(QStringLiteral("msgbox ロード "))) << slot;
        EXPECT_TRUE(media.requests[0].contains(QStringLiteral("データがありません"))) << slot;
        EXPECT_TRUE(form->LoadMode);
        EXPECT_FALSE(form->GameMode);
        EXPECT_FALSE(media.ended);
    }
}

TEST_F(Saves, AFailedSaveSaysSoAndKeepsTheOldSlot) {
    playToTheChoice();
    // A folder placed at the slot's path makes the write fail; the folder and its contents must
    // come through untouched.
    game.write("save1.dat/blocked", "x");  // a folder where the slot file should be
    media.requests.clear();
    form->SaveSlot(1);
    ASSERT_EQ(media.only("msgbox").size(), 1);
    EXPECT_TRUE(media.only("msgbox")[0].contains(QStringLiteral("save1.dat")));
    EXPECT_EQ(game.read("save1.dat/blocked"), "x");
    EXPECT_FALSE(media.ended);
}

TEST_F(Saves, AMissingScriptOnLoadIsTheFileError) {
    game.write("save1.dat", " 12 \r\n");
    start();
    toTitle();
    // The script is removed after the title is up, so it is the load's reading of the scenario
    // that fails, not the start.
    std::filesystem::remove(game.path() / "datafile");
    form->LoadSlot(1);
    ASSERT_EQ(media.only("msgbox").size(), 1);
    EXPECT_TRUE(media.only("msgbox")[0].startsWith(QStringLiteral("msgbox ファイルエラー ")));
    EXPECT_EQ(media.requests.last(), QStringLiteral("end"));
}

}  // namespace
}  // namespace tess::test
