// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's shell: Qt's warning box, and the alert through the devices when
// they are up, without waiting for them.
#include "app/desktop_shell.h"
#include "support/recording_media.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace tess::test {
namespace {

class AlertCounter : public RecordingMedia {
public:
    bool up = false;
    int alerts = 0;
    bool alert() override {
        if (up) ++alerts;
        return up;
    }
};

TEST(DesktopShell, TheMessageBoxIsAModalWarningWithTheTitleTextAndAnOkButton) {
    AlertCounter devices;
    DesktopShell shell(devices);
    bool seen = false;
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
    shell.messageBox(QString::fromUtf8("ファイルエラー"), "File not found: datafile");
    EXPECT_TRUE(seen);
    EXPECT_TRUE(devices.requests.isEmpty());  // the devices were not asked for anything
}

TEST(DesktopShell, TheBeepSoundsThroughTheDevicesOnceTheyAreUp) {
    AlertCounter devices;
    DesktopShell shell(devices);
    shell.beep();  // not up yet: the desktop's own beep, at once
    EXPECT_EQ(devices.alerts, 0);
    devices.up = true;
    shell.beep();
    EXPECT_EQ(devices.alerts, 1);
}

}  // namespace
}  // namespace tess::test
