// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp932.h"
#include "platform/game_folder.h"
#include "support/game_dir.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

using test::GameDir;

// Lookups ignore case, accept either separator, and allow a leading backslash; a name that matches
// nothing gives an empty optional.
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

// Windows drops the blanks and periods at the end of every component before it looks a
// name up, so a script's "se\\door.wav " plays there; nothing else about the name changes.
TEST(GameFolder, ReadsEachComponentAsWindowsDoes) {
    GameDir g;
    g.write("se/door.wav", "x");
    g.write("midi/a.mid", "x");
    g.write("Data/題字.jpg", "x");
    g.write("avi/op", "x");
    // A name with a leading blank, which the cases below must not trim.
    g.write("se/ bell.wav", "x");
    // An ideographic space is not a blank that Windows drops, so it stays part of the name.
    g.write("se/chime\xe3\x80\x80.wav", "x");  // ends in an ideographic space
    g.write("inside.txt", "x");
    // The file name is stored on disk as raw CP932 bytes, not UTF-8.
    const std::string raw = encodeCp932(QStringLiteral("ソ表.mid"));
    g.write("midi/" + raw, "x");
    GameFolder f(g.path());
    struct Case {
        const char* name;
        std::string found;  // empty: missing
    };
    for (const Case& c : {
             Case{"se\\door.wav ", "se/door.wav"},
             Case{"se\\door.wav   ", "se/door.wav"},
             Case{"se\\door.wav.", "se/door.wav"},
             Case{"se\\door.wav. . .", "se/door.wav"},
             Case{"\\midi\\a.mid ", "midi/a.mid"},
             Case{"MIDI \\A.MID", "midi/a.mid"},
             Case{"midi.\\a.mid", "midi/a.mid"},
             Case{"midi\\ソ表.MID .", "midi/" + raw},
             Case{"\\data. \\題字.JPG  ", "Data/題字.jpg"},
             Case{"avi\\op.", "avi/op"},
             // Leading blanks, inner blanks and other spaces stay part of the name.
             Case{"se\\ bell.wav ", "se/ bell.wav"},
             Case{"se\\bell.wav", ""},
             Case{"se\\door .wav", ""},
             Case{"se\\chime.wav", ""},
             Case{"se\\chime\xe3\x80\x80.wav.", "se/chime\xe3\x80\x80.wav"},
             Case{"se\\door.wav\xe3\x80\x80", ""},
             Case{"se\\door.wav\t", ""},
             Case{"se\\door.wa", ""},
             // Still never outside the folder, however the dots and blanks are written.
             Case{".. \\inside.txt", ""},
             Case{"...\\inside.txt", ""},
             Case{". .\\inside.txt", ""},
             Case{"se\\..\\..\\inside.txt", ""},
             Case{"se\\.. .\\inside.txt", ""},
             Case{".\\inside.txt ", "inside.txt"},
             Case{" ", ""},
             Case{"...", ""},
             Case{"C:\\x.txt ", ""},
         }) {
        // Case names are UTF-8 source text, decoded here into the QString the folder takes.
        const QString name = QString::fromUtf8(c.name);
        std::optional<std::filesystem::path> want;
        if (!c.found.empty()) want = g.path() / c.found;
        EXPECT_EQ(f.find(name), want) << c.name;
        // Names that already start with a backslash are joined to the prefix without adding
        // another, so the full path never holds a doubled separator.
        const QString separator = name.startsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\");
        // Each case is also looked up as a full path, so find and findFull must agree on every
        // name.
        EXPECT_EQ(f.findFull(f.prefix() + separator + name), want) << c.name;
    }
}

TEST(GameFolder, FindsNamesStoredAsRawShiftJis) {
    GameDir g;
    // "ソ表" holds 0x5C as a trailing byte twice: it must not split the name.
    const std::string raw = encodeCp932(QStringLiteral("ソ表.mid"));
    g.write("midi/" + raw, "x");
    GameFolder f(g.path());
    // The path found is the on-disk spelling, raw bytes included, not the UTF-8 form of the name.
    EXPECT_EQ(f.find(QStringLiteral("midi\\ソ表.mid")), g.path() / "midi" / raw);
    EXPECT_EQ(f.find(QStringLiteral("MIDI\\ソ表.MID")), g.path() / "midi" / raw);
}

TEST(GameFolder, NamesThatLeaveTheFolderAreMissing) {
    GameDir g;
    g.write("inside.txt", "x");
    GameFolder f(g.path() / ".");
    GameFolder sub(g.path());
    // Covers a parent escape, an absolute Unix path, a drive letter, a UNC share, an empty name
    // and a lone backslash; none of them may resolve.
    for (const char* name : {"..\\inside.txt", "data\\..\\..\\etc\\passwd", "/etc/passwd", "C:\\x.txt",
                             "\\\\server\\share\\x", "", "\\"})
        EXPECT_FALSE(sub.find(QString::fromUtf8(name))) << name;
}

TEST(GameFolder, FullPathsMustBeginWithTheFolder) {
    GameDir g;
    g.write("midi/a b.mid", "x");
    GameFolder f(g.path());
    EXPECT_EQ(f.findFull(f.prefix() + QStringLiteral("\\midi\\A B.mid")), g.path() / "midi/a b.mid");
    // The prefix followed by "x" does not end at a folder boundary, so the path counts as outside.
    EXPECT_FALSE(f.findFull(f.prefix() + QStringLiteral("x\\midi\\a b.mid")));
    // A path that does not begin with the prefix is missing even when its tail would match.
    EXPECT_FALSE(f.findFull(QStringLiteral("/tmp\\midi\\a b.mid")));
}

TEST(GameFolder, WritesOverTheExistingSpelling) {
    GameDir g;
    g.write("CGMode.DAT", "x");
    GameFolder f(g.path());
    // An existing file matched without regard to case keeps its spelling, so writing replaces it
    // rather than creating a second file.
    EXPECT_EQ(f.fileForWriting(QStringLiteral("cgmode.dat")), g.path() / "CGMode.DAT");
    // With no match, the name is used exactly as given.
    EXPECT_EQ(f.fileForWriting(QStringLiteral("save1.dat")), g.path() / "save1.dat");
    EXPECT_EQ(f.fileForWriting(QStringLiteral("cgmode.dat. ")), g.path() / "CGMode.DAT");
    // A new file gets the name Windows would give it.
    EXPECT_EQ(f.fileForWriting(QStringLiteral("save2.dat ")), g.path() / "save2.dat");
}

}  // namespace
}  // namespace tess
