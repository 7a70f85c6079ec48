// SPDX-License-Identifier: GPL-3.0-or-later
// Two-way choices, labels and jumps.
#include "support/form_fixture.h"

namespace tess::test {
namespace {

class Choices : public FormTest {
protected:
    void SetUp() override {
        // A choice block is ".s" followed by target and caption pairs and one closing line,
        // whatever that line says (here "never shown"). ".*left " with its trailing blank and a
        // later second ".*left" check that a jump stops at the first label that matches exactly.
        game.script({
            QStringLiteral(".*top"),
            QStringLiteral("question"),
            QStringLiteral(".s"),
            QStringLiteral("*left"),
            QStringLiteral("左へ行く"),
            QStringLiteral("Skip"),
            QStringLiteral(".そのまま進む"),  // a caption starting with "." is just text
            QStringLiteral("never shown"),
            QStringLiteral("went on"),
            QStringLiteral(".k"),
            QStringLiteral(".j *top"),
            QStringLiteral(".*left "),  // trailing blank: not the label
            QStringLiteral("wrong"),
            QStringLiteral(".k"),
            QStringLiteral(".*left"),
            QStringLiteral("went left"),
            QStringLiteral(".k"),
            QStringLiteral(".*left"),
            QStringLiteral("second label"),
            QStringLiteral(".k"),
        });
    }
    // While the choice is up, the text window and the Ahead button are hidden and disabled, both
    // buttons and captions are shown, and each button's target is kept in ChoiceTarget.
    void expectChoiceOnScreen() {
        EXPECT_TRUE(form->Label1->isHidden());
        EXPECT_TRUE(form->imgAhead->isHidden());
        EXPECT_FALSE(form->imgAhead->isEnabled());
        for (int i : {0, 1}) {
            EXPECT_FALSE(form->imgSel[i]->isHidden());
            EXPECT_TRUE(form->imgSel[i]->isEnabled());
            EXPECT_FALSE(form->lblSel[i]->isHidden());
        }
        EXPECT_EQ(form->lblSel[0]->text(), QStringLiteral("左へ行く"));
        EXPECT_EQ(form->lblSel[1]->text(), QStringLiteral(".そのまま進む"));
        EXPECT_EQ(form->ChoiceTarget[0], QStringLiteral("*left"));
        EXPECT_EQ(form->ChoiceTarget[1], QStringLiteral("Skip"));
    }
};

TEST_F(Choices, ShowingAChoiceBeepsOnceAndUncoversTheCaptions) {
    startStory();
    EXPECT_EQ(media.requests.count(QStringLiteral("beep")), 1);
    expectChoiceOnScreen();
    EXPECT_EQ(page(), QStringLiteral("question\r\n"));
}

// The "Skip" target carries on after the block's closing line; the text window and Ahead return,
// and the caption is emptied but not hidden.
TEST_F(Choices, SkipReadsOnAfterTheBlock) {
    startStory();
    form->lblSel_Click(1);
    EXPECT_EQ(page(), QStringLiteral("went on\r\n"));
    EXPECT_FALSE(form->Label1->isHidden());
    EXPECT_FALSE(form->imgAhead->isHidden());
    EXPECT_TRUE(form->imgSel[0]->isHidden());
    EXPECT_EQ(form->lblSel[0]->text(), QString());  // emptied, still shown under the text window
    EXPECT_FALSE(form->lblSel[0]->isHidden());
    // The backward jump brings the same choice back.
    form->imgAhead_Click();
    expectChoiceOnScreen();
    // Reaching the block again through the jump beeps again, so the count goes from 1 to 2.
    EXPECT_EQ(media.requests.count(QStringLiteral("beep")), 2);
}

TEST_F(Choices, LabelTargetJumpsToTheFirstExactLabel) {
    startStory();
    // Target "*left" jumps past the ".*left " decoy to the first exact ".*left".
    form->imgSel_Click(0);
    EXPECT_EQ(page(), QStringLiteral("went left\r\n"));
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("second label\r\n"));  // reading simply goes on
}

TEST_F(Choices, ClicksDuringALoadAreIgnored) {
    startStory();
    // While Loading is set, a choice click does nothing and the choice stays up; once it is
    // cleared, the same click works.
    form->Loading = true;
    form->imgSel_Click(1);
    expectChoiceOnScreen();
    form->Loading = false;
    form->imgSel_Click(1);
    EXPECT_EQ(page(), QStringLiteral("went on\r\n"));
}

TEST_F(Choices, SmallSkipIsALabelAndAMissingLabelLeavesTheFileAtItsEnd) {
    // A lowercase "skip" target is looked up as the label ".skip" and not taken as the Skip
    // keyword. "*nowhere" has no label, so the search runs to the end of the file.
    game.script({QStringLiteral(".s"), QStringLiteral("skip"), QStringLiteral("a"), QStringLiteral("*nowhere"),
                 QStringLiteral("b"), QStringLiteral("-"), QStringLiteral("after block"), QStringLiteral(".k"),
                 QStringLiteral(".skip"), QStringLiteral("found skip"), QStringLiteral(".k")});
    startStory();
    form->imgSel_Click(0);
    EXPECT_EQ(page(), QStringLiteral("found skip\r\n"));

    startStory();
    form->imgSel_Click(1);
    EXPECT_TRUE(form->ScenarioFile->atEnd());
    // At the end of the file a further click must not end the program.
    form->imgAhead_Click();
    EXPECT_FALSE(media.ended);
}

TEST_F(Choices, ATruncatedBlockIsAFileError) {
    // Only three of the block's lines are present before the end of the file, so reading the block
    // fails with the file error naming datafile.
    game.script({QStringLiteral("text"), QStringLiteral(".s"), QStringLiteral("Skip"), QStringLiteral("a"),
                 QStringLiteral("Skip")});
    startStory();
    ASSERT_EQ(media.only("msgbox").size(), 1);
    EXPECT_TRUE(media.only("msgbox")[0].startsWith(QStringLiteral("msgbox ファイルエラー ")));
    EXPECT_TRUE(media.only("msgbox")[0].contains(QStringLiteral("datafile")));
    EXPECT_EQ(media.requests.last(), QStringLiteral("end"));
}

TEST_F(Choices, ChoicesAreSkippedDuringASceneReplay) {
    startStory();
    form->imgSel_Click(1);
    // With SceneMode set, the ".s" line no longer raises the choice: the beep count stays at 1 and
    // the page stays "question".
    form->SceneMode = true;
    form->imgAhead_Click();  // ".j *top" back to the choice, which is passed over
    EXPECT_EQ(media.requests.count(QStringLiteral("beep")), 1);
    EXPECT_EQ(page(), QStringLiteral("question\r\n"));
    // The block's lines are read as ordinary lines: its caption line is a command line.
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("never shown\r\nwent on\r\n"));
}

}  // namespace
}  // namespace tess::test
