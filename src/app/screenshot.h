// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// F12: a picture of the game's client area at its own 662 x 601 pixels, whatever the
// window's scale, saved as PNG in the user's pictures folder
// (Tessaroon/tessaroon-YYYYMMDD-HHMMSS.png).
//
// The confirmation is a small tip beside the window's top edge for two seconds: a
// window of its own, so no control, caption or picture of the game changes and the
// next screenshot does not show it. A folder that cannot be written gets the player's
// usual warning box.

#include "app/notice.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

class QWidget;

namespace tess {

class MainForm;

// The client area drawn at 1x, as the window shows it at 1x.
QImage clientPicture(QWidget* client);

// The file for a screenshot taken at `now` in `folder`: the time's name, or with "-2",
// "-3" ... after it when that name is taken.
QString screenshotFile(const QString& folder, const QDateTime& now);

class Screenshots : public QObject {
public:
    // `folder` empty: Tessaroon in the user's pictures folder.
    explicit Screenshots(MainForm& form, QString folder = {});

    // Saves one; the file written, or empty when it could not be.
    QString take();

    const QString& folder() const { return folder_; }
    // The confirmation, and the timer that takes it away again by calling hideNotice().
    QLabel* notice() const { return notice_.label(); }
    const QTimer& noticeTimer() const { return notice_.timer(); }
    void hideNotice() { notice_.hide(); }

private:
    MainForm& form_;
    QString folder_;
    Notice notice_;
};

}  // namespace tess
