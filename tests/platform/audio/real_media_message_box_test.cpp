/*
 * Tests the warning dialog that the real media layer shows, from inside the dialog's own modal
 * loop, and closes it with its OK button so that the blocking call returns.
 */
#include "platform/real_media.h"

#include "platform/game_folder.h"
#include "platform/audio/audio_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(RealMediaMessageBox, IsAModalWarningWithTheTitleTextAndAnOkButton) {
    QTemporaryDir dir;
    GameFolder folder(dir.path().toStdString());
    RealMedia media(folder, RealMediaOptions{tess::testing::testSoundFont(), false});

    bool seen = false;
    // Queued before the blocking messageBox call, this zero-delay timer can only fire inside the
    // dialog's modal event loop; if it never ran, seen stays false.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("ファイルエラー"));
        EXPECT_EQ(box->text(), "File not found: datafile");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    media.messageBox(QString::fromUtf8("ファイルエラー"), "File not found: datafile");
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tess
