// SPDX-License-Identifier: GPL-3.0-or-later
// Game folders a player may really have: damaged, cut short, not what their names say, or
// made to hurt. The player gives a clear message or plays on; it never crashes or hangs.
#include "support/form_fixture.h"

#include <QBuffer>
#include <sys/stat.h>

namespace tess::test {
namespace {

class HostileFolder : public FormTest {
protected:
    // The one message box shown, or nothing.
    QString message() const {
        const QStringList boxes = media.only("msgbox");
        return boxes.isEmpty() ? QString() : boxes.first();
    }
};

TEST_F(HostileFolder, ScriptsThatAreNoScript) {
    struct Row {
        const char* what;
        std::function<void(GameDir&)> make;
        const char* message;  // the start of the message box, or "" for none
    } rows[] = {
        {"a folder", [](GameDir& g) { std::filesystem::create_directories(g.path() / "datafile"); },
         "msgbox ファイルエラー ファイルを読み込めません。"},
        {"a FIFO", [](GameDir& g) { ASSERT_EQ(::mkfifo((g.path() / "datafile").c_str(), 0644), 0); },
         "msgbox ファイルエラー ファイルを読み込めません。"},
        {"missing", [](GameDir&) {}, "msgbox ファイルエラー ファイルが見つかりません。"},
        {"empty", [](GameDir& g) { g.write("datafile", ""); }, ""},
        {"binary", [](GameDir& g) {
             std::string bytes;
             for (int i = 0; i < 100000; ++i) bytes += char((i * 7919) % 256 == '.' ? 'x' : (i * 7919) % 256);
             g.write("datafile", bytes);
         }, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all(game.path() / "datafile");
        r.make(game);
        startStory();  // does not come back if opening the script blocks
        if (*r.message) {
            EXPECT_TRUE(message().startsWith(QString::fromUtf8(r.message))) << message().toStdString();
            EXPECT_TRUE(media.ended);
        } else {
            EXPECT_TRUE(message().isEmpty()) << message().toStdString();
            for (int i = 0; i < 20; ++i) form->imgAhead_Click();
            EXPECT_FALSE(media.ended);
        }
    }
}

TEST_F(HostileFolder, AnEndlessLineIsShownCutAndTheStoryReadsOn) {
    std::string script(20'000'000, '\x82');  // a 20 MB line of "あ", no line end until the last
    for (size_t i = 1; i < script.size(); i += 2) script[i] = '\xA0';
    script += "\r\n.k\r\nnext page\r\n.k\r\n";
    game.write("datafile", script);
    startStory();
    EXPECT_LE(page().size(), 4096);
    EXPECT_TRUE(page().startsWith(QStringLiteral("ああああ")));
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("next page\r\n"));

    // A page of a million short lines is cut the same way.
    std::string many;
    for (int i = 0; i < 1'000'000; ++i) many += "line\r\n";
    game.write("datafile", many + ".k\r\nafter\r\n.k\r\n");
    startStory();
    EXPECT_LE(page().size(), 70000);
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("after\r\n"));
}

TEST_F(HostileFolder, PicturesThatAreNoPictureEndInTheFileErrorNamingThem) {
    const std::string good = jpegBytes(QColor(20, 200, 20));
    // The frame header claims 20000 x 20000: decoding it would take 1.6 GB.
    const std::string huge = jpegClaimingSize(20000);
    ASSERT_FALSE(huge.empty());
    struct Row {
        const char* what;
        std::string bytes;
        bool readable;
    } rows[] = {
        {"zero bytes", "", false},
        {"a PNG under a .jpg name", [] {
             QByteArray png;
             QBuffer b(&png);
             b.open(QIODevice::WriteOnly);
             QImage(8, 8, QImage::Format_RGB32).save(&b, "PNG");
             return png.toStdString();
         }(), true},
        {"text", "not a picture", false},
        {"20000 x 20000", huge, false},
        {"cut short", good.substr(0, good.size() / 2), true},  // what arrived is shown
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        game.script({QStringLiteral(".c 13"), QStringLiteral("shown"), QStringLiteral(".k")});
        game.write("data/013.jpg", r.bytes);
        startStory();
        if (r.readable) {
            EXPECT_TRUE(message().isEmpty()) << message().toStdString();
            EXPECT_EQ(page(), QStringLiteral("shown\r\n"));
        } else {
            EXPECT_EQ(message(), QStringLiteral("msgbox ファイルエラー ファイルを読み込めません。\ndata\\013.jpg"));
        }
    }
}

TEST_F(HostileFolder, HugeRecordsAreReadAsFarAsTheyMakeSense) {
    std::string cg = "250\r\n";
    while (cg.size() < 10'000'000) cg += "#TRUE#\r\n";
    game.write("cgmode.dat", cg);
    std::string ends = "4\r\n";
    while (ends.size() < 10'000'000) ends += "1\r\n";
    game.write("endlist.dat", ends);
    game.write("state.dat", std::string(10'000'000, ' '));
    start();
    toTitle();
    EXPECT_TRUE(form->CGSeen[250]);
    EXPECT_EQ(form->EndFlag[4], 1);
    EXPECT_EQ(form->SEFlag, 1);  // unreadable settings mean sound on
    EXPECT_FALSE(media.ended);
}

}  // namespace
}  // namespace tess::test
