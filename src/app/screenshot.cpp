// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screenshot.h"

#include "app/main_form.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QShortcut>
#include <QStandardPaths>

namespace tess {

QImage clientPicture(QWidget* client) {
    // Drawn anew at 1x: at another scale the window's pixels are not the game's.
    QImage picture(client->size(), QImage::Format_RGB32);
    // With a device pixel ratio of 1, render() fills the image one pixel per logical widget pixel,
    // so the picture is exactly client->size(), whatever the screen's scale.
    picture.setDevicePixelRatio(1);
    client->render(&picture);
    return picture;
}

QString screenshotFile(const QString& folder, const QDateTime& now) {
    const QString stem = QDir(folder).filePath(now.toString(QStringLiteral("'tessaroon-'yyyyMMdd-HHmmss")));
    QString file = stem + QStringLiteral(".png");
    // The first free name wins: if stem.png exists, stem-2.png is tried, then stem-3.png, so two
    // shots within the same second get distinct files.
    for (int n = 2; QFileInfo::exists(file); ++n) file = stem + QStringLiteral("-%1.png").arg(n);
    return file;
}

Screenshots::Screenshots(MainForm& form, QString folder) : form_(form), folder_(std::move(folder)), notice_(form) {
    if (folder_.isEmpty())
        folder_ = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("Tessaroon"));
    // The form is the shortcut's parent and owns it; with WindowShortcut, F12 only fires while the
    // form's window is active.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F12), &form_);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this] {
        // Once the form's Ended is true, F12 does nothing.
        if (!form_.Ended) take();
    });
}

QString Screenshots::take() {
    const QImage picture = clientPicture(form_.Client);
    QString file;
    // If the folder cannot be created, file stays empty and the warning box below is shown.
    if (QDir().mkpath(folder_)) {
        file = screenshotFile(folder_, QDateTime::currentDateTime());
        // Encoded in memory first: the PNG writer reports a failed write on the terminal,
        // and the player says so in its own box instead.
        QByteArray png;
        QBuffer buffer(&png);
        QSaveFile out(file);
        // The chain stops at the first failure and clears file. QSaveFile writes to a temporary
        // file, so no partial PNG takes the name unless commit() succeeds.
        if (!(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG") && out.open(QIODevice::WriteOnly) &&
              out.write(png) == png.size() && out.commit()))
            file.clear();
    }
    if (file.isEmpty()) {
        form_.media().messageBox(
            QCoreApplication::translate("tess::Screenshots", "スクリーンショット"),
            QCoreApplication::translate("tess::Screenshots", "スクリーンショットを保存できませんでした。\n%1 に書き込めません。")
                .arg(QDir::toNativeSeparators(folder_)));
        return {};
    }
    // The notice disappears after 2000 ms.
    notice_.show(QCoreApplication::translate("tess::Screenshots", "スクリーンショットを保存しました: ") + QDir::toNativeSeparators(file),
                 2000);
    return file;
}

}  // namespace tess
