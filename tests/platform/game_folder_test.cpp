#include "platform/cp932.h"
#include "platform/game_folder.h"
#include "support/game_dir.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

using test::GameDir;

TEST(GameFolder, FindsNamesWithoutRegardToCaseOrSeparator) {
    GameDir g;
    g.write("data/012.jpg", "x");
    g.write("Data/題字.jpg", "x");
    g.write("se/Door Knock.WAV", "x");
    GameFolder f(g.path());
    EXPECT_EQ(f.find(QStringLiteral("\\data\\012.jpg")), g.path() / "data/012.jpg");
    EXPECT_EQ(f.find(QStringLiteral("\\DATA\\012.JPG")), g.path() / "data/012.jpg");
    EXPECT_EQ(f.find(QStringLiteral("\\Data\\題字.jpg")), g.path() / "Data/題字.jpg");
    EXPECT_EQ(f.find(QStringLiteral("se\\door knock.wav")), g.path() / "se/Door Knock.WAV");
    EXPECT_EQ(f.find(QStringLiteral("se/door knock.wav")), g.path() / "se/Door Knock.WAV");
    EXPECT_FALSE(f.find(QStringLiteral("data\\013.jpg")));
}

TEST(GameFolder, FindsNamesStoredAsRawShiftJis) {
    GameDir g;
    // "ソ表" holds 0x5C as a trailing byte twice: it must not split the name.
    const std::string raw = encodeCp932(QStringLiteral("ソ表.mid"));
    g.write("midi/" + raw, "x");
    GameFolder f(g.path());
    EXPECT_EQ(f.find(QStringLiteral("midi\\ソ表.mid")), g.path() / "midi" / raw);
    EXPECT_EQ(f.find(QStringLiteral("MIDI\\ソ表.MID")), g.path() / "midi" / raw);
}

TEST(GameFolder, NamesThatLeaveTheFolderAreMissing) {
    GameDir g;
    g.write("inside.txt", "x");
    GameFolder f(g.path() / ".");
    GameFolder sub(g.path());
    for (const char* name : {"..\\inside.txt", "data\\..\\..\\etc\\passwd", "/etc/passwd", "C:\\x.txt",
                             "\\\\server\\share\\x", "", "\\"})
        EXPECT_FALSE(sub.find(QString::fromUtf8(name))) << name;
}

TEST(GameFolder, FullPathsMustBeginWithTheFolder) {
    GameDir g;
    g.write("midi/a b.mid", "x");
    GameFolder f(g.path());
    EXPECT_EQ(f.findFull(f.prefix() + QStringLiteral("\\midi\\A B.mid")), g.path() / "midi/a b.mid");
    EXPECT_FALSE(f.findFull(f.prefix() + QStringLiteral("x\\midi\\a b.mid")));
    EXPECT_FALSE(f.findFull(QStringLiteral("/tmp\\midi\\a b.mid")));
}

TEST(GameFolder, WritesOverTheExistingSpelling) {
    GameDir g;
    g.write("CGMode.DAT", "x");
    GameFolder f(g.path());
    EXPECT_EQ(f.fileForWriting(QStringLiteral("cgmode.dat")), g.path() / "CGMode.DAT");
    EXPECT_EQ(f.fileForWriting(QStringLiteral("save1.dat")), g.path() / "save1.dat");
}

}  // namespace
}  // namespace tess
