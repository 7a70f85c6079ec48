// SPDX-License-Identifier: GPL-3.0-or-later
// Ending commands and the unlock record, through the form.
#include "support/form_fixture.h"

namespace tess::test {
namespace {

class Endings : public FormTest {
protected:
    // Runs ".f" with the given ending, then the page "after", then a key wait.
    void finish(const QString& arg) {
        game.script({QStringLiteral(".f ") + arg, QStringLiteral("after"), QStringLiteral(".k")});
        startStory();
    }
};

TEST_F(Endings, AnEndingUnlocksItsRoomAndRewritesTheRecord) {
    game.write("endlist.dat", "4\r\n0\r\n0\r\n0\r\n0\r\n");
    finish(QStringLiteral("3"));
    // Ending 3 sets the third flag and keeps the record's count of 4.
    EXPECT_EQ(game.read("endlist.dat"), "4\r\n0\r\n0\r\n1\r\n0\r\n");
    EXPECT_EQ(form->EndFlag[3], 1);
    EXPECT_EQ(page(), QStringLiteral("after\r\n"));
    // The next title shows the room open.
    form->GameMode = false;
    form->TitleMode = true;
    form->ModeSelect();
    form->MusicImage_Click();
    EXPECT_TRUE(form->MusicMode);
    form->SystemBack_Click();
    form->CGImage_Click();
    EXPECT_EQ(form->Label1->text(), QStringLiteral("ゲームをクリアーしてください。"));
    EXPECT_TRUE(form->TitleMode);
}

// A record with count 2 has no place for flag 3: it is set in memory, and the file keeps its
// bytes.
TEST_F(Endings, ShortRecordKeepsItsCount) {
    game.write("endlist.dat", "2\r\n0\r\n1\r\n");
    finish(QStringLiteral("3"));
    EXPECT_EQ(form->EndFlag[3], 1);
    EXPECT_EQ(game.read("endlist.dat"), "2\r\n0\r\n1\r\n");
}

// With no endlist.dat, a four-flag record is written.
TEST_F(Endings, ALostRecordIsRecreatedWithFourFlags) {
    finish(QStringLiteral("1"));
    EXPECT_EQ(game.read("endlist.dat"), "4\r\n1\r\n0\r\n0\r\n0\r\n");
}

TEST_F(Endings, OutOfRangeFailsBeforeAnythingChanges) {
    game.write("endlist.dat", "4\r\n0\r\n0\r\n0\r\n0\r\n");
    // 0, 5 and "x" each end the game, and the record is left untouched.
    for (const char* arg : {"0", "5", "x"}) {
        finish(QString::fromUtf8(arg));
        EXPECT_TRUE(media.ended) << arg;
        EXPECT_EQ(game.read("endlist.dat"), "4\r\n0\r\n0\r\n0\r\n0\r\n");
    }
}

}  // namespace
}  // namespace tess::test
