// SPDX-License-Identifier: GPL-3.0-or-later
// Writes that fail on a full disk or on a file the player marked read-only: the old
// bytes stay, nothing is left behind, the player is told, and the game goes on where it
// can.
#include "support/file_size_limit.h"
#include "support/form_fixture.h"

#include <functional>
#include <sys/stat.h>

namespace tess::test {
namespace {

struct Write {
    const char* name;
    const char* file;
    std::string oldBytes;
    std::function<void()> prepare;  // up to the moment before the write
    std::function<void()> write;
    const char* message;  // the start of the message box's request
    bool endsTheGame;
};

class WriteFaults : public FormTest {
protected:
    void SetUp() override {
        game.picture("data/nowload.jpg", QColor(250, 250, 250));
        game.picture("data/002.jpg", QColor(1, 2, 3));
        game.script({QStringLiteral(".c 2"), QStringLiteral("shown"), QStringLiteral(".k")});
    }

    std::vector<Write> writes() {
        return {
            {"save slot", "save1.dat", " 7 \r\n",
             [this] {
                 startStory();
                 form->SavePoint = 12;
             },
             [this] { form->SaveSlot(1); }, "msgbox セーブ ", false},
            {"settings", "state.dat", " 1 \r\n 1 \r\n 1 \r\n",
             [this] {
                 start();
                 toTitle();
             },
             [this] { form->BgmOff->trigger(); }, "msgbox 設定 ", false},
            // the record of pictures seen is written as the picture is shown: the file
            // error, as for any record the story cannot keep
            {"picture record", "cgmode.dat", "3\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n",
             [this] {
                 start();
                 toTitle();
                 media.requests.clear();
             },
             [this] { form->NewGameImage_Click(); }, "msgbox ファイルエラー ", true},
        };
    }

    void expectKept(const Write& w, const char* fault) {
        EXPECT_EQ(game.read(w.file), w.oldBytes) << w.name << ", " << fault;
        int files = 0;
        for (auto& entry : std::filesystem::directory_iterator(game.path()))
            if (entry.path().filename().string().starts_with(".")) ++files;
        EXPECT_EQ(files, 0) << "temporary file left: " << w.name << ", " << fault;
        const QStringList boxes = media.only("msgbox");
        ASSERT_EQ(boxes.size(), 1) << w.name << ", " << fault;
        EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(w.message))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(w.file))) << boxes[0].toStdString();
        EXPECT_EQ(media.ended, w.endsTheGame) << w.name << ", " << fault;
    }
};

TEST_F(WriteFaults, AFullDiskKeepsTheOldFileAndSaysSo) {
    for (const Write& w : writes()) {
        game.write(w.file, w.oldBytes);
        w.prepare();
        media.requests.clear();
        {
            FileSizeLimit full(2);  // every record is longer than two bytes
            w.write();
        }
        expectKept(w, "full disk");
    }
}

// A player who marks a save or record read-only means to keep it as it is, even though
// the folder would let the file be replaced.
TEST_F(WriteFaults, AReadOnlyFileIsLeftAsItIsAndTheWriteSaysSo) {
    for (const Write& w : writes()) {
        game.write(w.file, w.oldBytes);
        std::filesystem::permissions(game.path() / w.file, std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
        w.prepare();
        media.requests.clear();
        w.write();
        expectKept(w, "read-only file");
        std::filesystem::permissions(game.path() / w.file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

// Once the disk has room again the same write succeeds: nothing was left half done.
TEST_F(WriteFaults, TheNextWriteAfterAFullDiskSucceeds) {
    game.write("save1.dat", " 7 \r\n");
    startStory();
    form->SavePoint = 12;
    {
        FileSizeLimit full(2);
        form->SaveSlot(1);
    }
    form->SaveSlot(1);
    EXPECT_EQ(game.read("save1.dat"), " 12 \r\n");
}

}  // namespace
}  // namespace tess::test
