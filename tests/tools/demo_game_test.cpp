// SPDX-License-Identifier: GPL-3.0-or-later
// The demo game the build writes (a copy of the tests' own, never played), read back with
// the player's own readers: every file the story, the room lists and the title screen
// name must be where the player looks.
#include "platform/cp932.h"
#include "platform/game_folder.h"
#include "platform/seq_file.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Every test reads the built demo game at `root`, and `folder` resolves the backslash paths the
// story and lists use. `root` is declared before `folder`, so it is set by the time `folder` is
// built from it; swapping the two members would build the folder from an empty path.
class DemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing demo build skips each test rather than failing it.
        if (!fs::exists(root / "datafile")) GTEST_SKIP() << "the demo game has not been built in " << root;
    }

    // Each line is decoded from CP932. If the file cannot be opened, the list is empty, and the
    // callers' size checks fail on that.
    QStringList storyLines() const {
        auto reader = tess::LineReader::open(root / "datafile");
        QStringList lines;
        while (reader && !reader->atEnd()) lines << tess::decodeCp932(reader->readLine());
        return lines;
    }

    // The list file's titles, read as the rooms read them: the count, then that many fields.
    QStringList listTitles(const char* file) const {
        // An unopenable file gives no titles. A count that cannot be read ends the loop at once,
        // and a field that fails to read is dropped, so a short list yields fewer titles than its
        // count.
        auto reader = tess::FreeFormatReader::open(root / file);
        if (!reader) return {};
        const auto count = reader->readNumber();
        QStringList titles;
        for (long long i = 0; count && i < *count; ++i)
            if (auto field = reader->readField()) titles << tess::decodeCp932(*field);
        return titles;
    }

    void expectFound(const QString& name) const {
        EXPECT_TRUE(folder.find(name).has_value()) << name.toStdString();
    }

    const fs::path root = TESSAROON_TEST_DEMO_GAME;
    const tess::GameFolder folder{root};
};

TEST_F(DemoGame, EveryFileTheStoryNamesIsFound) {
    const QStringList lines = storyLines();
    ASSERT_GT(lines.size(), 20);
    EXPECT_EQ(lines.last(), QStringLiteral(".E"));
    int named = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Only dot commands with an argument from the third character on are checked; for ".c 12"
        // the letter is 'c' and the argument is "12".
        if (line.size() < 3 || line[0] != u'.') continue;
        const char letter = line[1].toLatin1();
        const QString arg = line.mid(3);
        // The number is padded to three digits: picture(7) gives "data\\007.jpg".
        const auto picture = [&](int n) { return QStringLiteral("data\\%1.jpg").arg(n, 3, 10, QChar(u'0')); };
        if (letter == 's') {
            // Together with the loop's own step, this skips the five lines after ".s", so their
            // text is never taken for commands.
            i += 5;  // the choice block is read raw
        } else if (QByteArrayLiteral("glvnrxy").contains(letter)) {
            expectFound(arg);
            ++named;
        } else if (letter == 'c') {
            expectFound(picture(arg.toInt()));
            ++named;
        } else if (letter == 'a' || letter == 'b' || letter == 'd') {
            expectFound(picture(arg.toInt()));
            expectFound(picture(arg.toInt() + 1));
            named += 2;
        }
    }
    // A floor on the count, so a story that names almost nothing cannot pass.
    EXPECT_GT(named, 30);
}

TEST_F(DemoGame, RoomListsNameTheirPiecesAndMovies) {
    const QStringList music = listTitles("list.dat");
    ASSERT_FALSE(music.isEmpty());
    EXPECT_EQ(music.first(), QStringLiteral("Talmoのテーマ"));  // the title theme is in the music room too
    for (const QString& title : music) expectFound("midi\\" + title + ".mid");

    const QStringList movies = listTitles("animelist.dat");
    ASSERT_FALSE(movies.isEmpty());
    for (const QString& title : movies) expectFound("avi\\" + title + ".AVI");

    // One scene title per pair of start and end markers in the story.
    const QStringList scenes = listTitles("Scenelist.dat");
    const QStringList lines = storyLines();
    ASSERT_FALSE(scenes.isEmpty());
    // Scene k is bounded by markers 2k-1 and 2k; scene 3, for example, needs ".h 5" and ".h 6".
    for (int k = 1; k <= scenes.size(); ++k) {
        EXPECT_TRUE(lines.contains(QStringLiteral(".h %1").arg(2 * k - 1))) << "scene " << k;
        EXPECT_TRUE(lines.contains(QStringLiteral(".h %1").arg(2 * k))) << "scene " << k;
    }
}

TEST_F(DemoGame, StartAndTitlePicturesLoadAtTheirSizes) {
    const QSize screen(640, 480), button(211, 26), thumb(160, 120);
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {
        {"Data\\題字.jpg", screen},      {"Data\\お断り.bmp", screen},    {"Data\\題名.jpg", screen},
        {"data\\nowload.jpg", screen},   {"data\\nothing.jpg", screen},   {"data\\smallsize\\nothing.jpg", thumb},
        {"data\\smallsize\\024.jpg", thumb},
        {"Data\\NewGame.bmp", button},   {"Data\\loadGame.bmp", button},  {"Data\\cgagain.bmp", button},
        {"Data\\sceneagain.bmp", button}, {"Data\\music.bmp", button},    {"Data\\anime.bmp", button},
        {"Data\\End.bmp", button},       {"Data\\hatena.bmp", button},    {"Data\\load1.bmp", button},
        {"Data\\load6.bmp", button},     {"Data\\back.bmp", button},
    };
    for (const auto& p : pictures) {
        const QString name = QString::fromUtf8(p.name);
        const auto path = folder.find(name);
        ASSERT_TRUE(path.has_value()) << p.name;
        // An unreadable file loads as a null image of size zero, so it fails here rather than
        // passing silently.
        EXPECT_EQ(QImage(QString::fromStdString(path->string())).size(), p.size) << p.name;
    }
}

TEST_F(DemoGame, RecordsStartFresh) {
    // The fresh records are compared byte for byte, CR LF included.
    EXPECT_EQ(tess::readFileBytes(root / "state.dat"), std::string(" 1 \r\n 1 \r\n 1 \r\n"));
    EXPECT_EQ(tess::readFileBytes(root / "endlist.dat"), std::string("4\r\n0\r\n0\r\n0\r\n0\r\n"));
    auto cg = tess::FreeFormatReader::open(root / "cgmode.dat");
    ASSERT_TRUE(cg.has_value());
    const auto count = cg->readNumber();
    ASSERT_TRUE(count.has_value());
    EXPECT_GT(*count, 32);  // three pages in the gallery
    // Entry i needs both its full picture and its thumbnail, and is still locked ("#FALSE#"). The
    // final atEnd check rejects fields beyond the count.
    for (long long i = 1; i <= *count; ++i) {
        const std::string name = QStringLiteral("%1.jpg").arg(i, 3, 10, QChar(u'0')).toStdString();
        EXPECT_TRUE(fs::exists(root / "data" / name)) << i;
        EXPECT_TRUE(fs::exists(root / "data" / "smallsize" / name)) << i;
        EXPECT_EQ(cg->readField(), std::string("#FALSE#")) << i;
    }
    EXPECT_TRUE(cg->atEnd());
}

}  // namespace
