// SPDX-License-Identifier: GPL-3.0-or-later
// The picture command and the record of pictures seen, through the form.
#include "support/form_fixture.h"

namespace tess::test {
namespace {

class Pictures : public FormTest {
protected:
    void SetUp() override {
        game.picture("data/007.jpg", QColor(200, 40, 40));
        game.picture("data/042.jpg", QColor(40, 200, 40));
        game.picture("data/100.jpg", QColor(40, 40, 200));
        game.picture("data/250.jpg", QColor(200, 200, 40));
        // This file exists only for the argument "07". The command's own text is kept behind the
        // zero prefix, so "07" loads 0007.jpg in cyan, not 007.jpg in red.
        game.picture("data/0007.jpg", QColor(40, 200, 200));
        // The record starts with a count of 3 and three unseen entries. Tests compare the file
        // byte for byte with this starting text.
        game.write("cgmode.dat", "3\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n");
    }
    // Replaces the script with the picture command, one page of text and a stop, then starts the
    // story afresh, so each call sees a new run.
    void show(const QString& arg) {
        game.script({QStringLiteral(".c ") + arg, QStringLiteral("shown"), QStringLiteral(".k")});
        startStory();
    }
};

TEST_F(Pictures, NumbersNameTheirFiles) {
    const std::pair<const char*, QColor> cases[] = {
        {"7", QColor(200, 40, 40)}, {"42", QColor(40, 200, 40)}, {"100", QColor(40, 40, 200)},
        {"250", QColor(200, 200, 40)}, {"07", QColor(40, 200, 200)},
    };
    for (auto [arg, colour] : cases) {
        show(QString::fromUtf8(arg));
        EXPECT_FALSE(media.ended) << arg;
        EXPECT_TRUE(near(shown(), colour)) << arg;
        EXPECT_EQ(page(), QStringLiteral("shown\r\n"));
    }
}

TEST_F(Pictures, TheRecordIsWrittenWithItsOwnCountBeforeThePicture) {
    game.picture("data/002.jpg", QColor(1, 2, 3));
    show(QStringLiteral("2"));
    // Picture 2 lies within the count of 3, so its entry turns to #TRUE# in the file.
    EXPECT_EQ(game.read("cgmode.dat"), "3\r\n#FALSE#\r\n#TRUE#\r\n#FALSE#\r\n");
    // Beyond the count: marked in memory, not stored, and a new read keeps the mark.
    show(QStringLiteral("42"));
    EXPECT_TRUE(form->CGSeen[42]);
    EXPECT_EQ(game.read("cgmode.dat"), "3\r\n#FALSE#\r\n#TRUE#\r\n#FALSE#\r\n");
    // Rereading the file must not clear marks above the file's count.
    form->ReadCGRecord();
    EXPECT_TRUE(form->CGSeen[42]);
    // A missing picture is still marked and written before the error.
    show(QStringLiteral("3"));
    EXPECT_EQ(game.read("cgmode.dat"), "3\r\n#FALSE#\r\n#TRUE#\r\n#TRUE#\r\n");
    EXPECT_TRUE(media.ended);
}

// 0 and 251 lie outside 1 to 250, and the last two are not numbers. Each one ends the run with the
// file and every mark untouched.
TEST_F(Pictures, OutOfRangeFailsBeforeAnythingChanges) {
    for (const char* arg : {"0", "251", "abc", ""}) {
        show(QString::fromUtf8(arg));
        EXPECT_TRUE(media.ended) << arg;
        EXPECT_EQ(game.read("cgmode.dat"), "3\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n") << arg;
        for (int i = 1; i <= 250; ++i) ASSERT_FALSE(form->CGSeen[i]) << arg;
    }
}

TEST_F(Pictures, ALostRecordIsRecreatedWhole) {
    std::filesystem::remove(game.path() / "cgmode.dat");
    show(QStringLiteral("7"));
    const std::string rec = game.read("cgmode.dat");
    EXPECT_TRUE(rec.starts_with("250\r\n#FALSE#\r\n"));
    EXPECT_EQ(std::count(rec.begin(), rec.end(), '\n'), 251);
    // #TRUE# starts after the 5-byte count line and six 9-byte #FALSE# lines, at byte 59, which is
    // entry 7.
    EXPECT_EQ(rec.find("#TRUE#"), std::string("250\r\n").size() + 6 * std::string("#FALSE#\r\n").size());
}

// Reading stops at "maybe", so entry 3's #TRUE# is never read. Even so, the count stays 5 and the
// file is not rewritten at load.
TEST_F(Pictures, ADamagedRecordIsReadAsFarAsValidAndLeftUntilAChange) {
    const std::string damaged = "5\r\n#TRUE#\r\nmaybe\r\n#TRUE#\r\n";
    game.write("cgmode.dat", damaged);
    start();
    toTitle();
    EXPECT_TRUE(form->CGSeen[1]);
    EXPECT_FALSE(form->CGSeen[3]);
    EXPECT_EQ(form->CGCount, 5);
    EXPECT_EQ(game.read("cgmode.dat"), damaged);
    game.script({QStringLiteral(".c 7"), QStringLiteral(".k")});
    form->NewGameImage_Click();
    // Picture 7 is above the count of 5. Marking it still rewrites all five entries from memory,
    // and the unreadable second line becomes #FALSE#.
    EXPECT_EQ(game.read("cgmode.dat"), "5\r\n#TRUE#\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n");
}

}  // namespace
}  // namespace tess::test
