// SPDX-License-Identifier: GPL-3.0-or-later
// F12: the client area at its own 662 x 601 pixels as PNG, the same pixels the 1x
// window shows, at any scale; a confirmation that leaves the game's screen alone; a
// warning when the folder cannot be written.
#include "app/scaling.h"
#include "app/screenshot.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace tess::test {
namespace {

class Screenshot : public FormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pictures.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pictures.filePath(QStringLiteral("config")));
        QImage picture(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        picture.save(game.qpath() + QStringLiteral("/title.bmp"));
        game.write("Data/題名.jpg", game.read("title.bmp"));  // a bitmap under the title's name: exact pixels
        game.script({QStringLiteral("text"), QStringLiteral(".k")});
        start();
        toTitle();
        media.requests.clear();
        form->show();
        QApplication::setActiveWindow(form.get());
        shots = std::make_unique<Screenshots>(*form, folder());
    }
    void TearDown() override {
        shots.reset();
        scaling.reset();
        form.reset();
    }
    QString folder() const { return pictures.filePath(QStringLiteral("Pictures/Tessaroon")); }
    // The client area as the 1x window shows it.
    QImage windowClient() const {
        return form->grab(QRect(form->Client->pos(), kClientSize)).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir pictures;
    std::unique_ptr<Screenshots> shots;
    std::unique_ptr<WindowScaling> scaling;
};

TEST_F(Screenshot, F12SavesTheClientAreaAsTheWindowShowsItAndLeavesTheGameAlone) {
    const QString page = form->Label1->text();
    QTest::keyClick(form.get(), Qt::Key_F12);
    const QStringList saved = QDir(folder()).entryList({QStringLiteral("*.png")});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tessaroon-\\d{8}-\\d{6}\\.png$")).match(saved[0]).hasMatch())
        << saved[0].toStdString();
    const QImage png(QDir(folder()).filePath(saved[0]));
    ASSERT_EQ(png.size(), QSize(662, 601));
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), windowClient());
    EXPECT_EQ(png.pixel(10 + 300, 10 + 200), form->Picture1->image().pixel(300, 200));

    // The confirmation is a window of its own, gone again after its time; the game's
    // screen, caption and requests are as they were.
    ASSERT_NE(shots->notice(), nullptr);
    EXPECT_TRUE(shots->notice()->isVisible());
    EXPECT_TRUE(shots->notice()->isWindow());
    EXPECT_TRUE(shots->notice()->text().contains(saved[0]));
    EXPECT_TRUE(shots->noticeTimer().isActive());
    shots->hideNotice();
    EXPECT_FALSE(shots->notice()->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tessaroon"));
    EXPECT_EQ(form->Label1->text(), page);
    EXPECT_TRUE(media.requests.isEmpty());

    // A second in the same second does not overwrite the first.
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QString first = screenshotFile(folder(), now);
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(first, QDir(folder()).filePath(QStringLiteral("tessaroon-20240506-070809.png")));
    EXPECT_EQ(screenshotFile(folder(), now), first.chopped(4) + QStringLiteral("-2.png"));
}

TEST_F(Screenshot, AtEveryScaleItIsTheOneTimesPicture) {
    const QImage at1 = windowClient();
    scaling = std::make_unique<WindowScaling>(*form, 3, false, [] { return QRect(0, 0, 4000, 3000); });
    ASSERT_NE(scaling->view(), nullptr);
    const QString file = shots->take();
    ASSERT_FALSE(file.isEmpty());
    const QImage png(file);
    EXPECT_EQ(png.size(), QSize(662, 601));
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), at1);
    // and the scaled window shows those pixels three times as large
    const QImage shown = scaling->view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QPoint p : {QPoint(10, 10), QPoint(330, 250), QPoint(649, 489)})
        EXPECT_EQ(shown.pixel(3 * p.x() + 1, 3 * p.y() + 2), png.pixel(p)) << p.x() << "," << p.y();

    scaling->toggleFullScreen();
    const QImage full(shots->take());
    EXPECT_EQ(full.convertToFormat(QImage::Format_RGB32), at1);
}

TEST_F(Screenshot, AFolderThatCannotBeWrittenIsSaidPlainly) {
    // A file where the folder should be: no user, however privileged, can write there.
    QFile blocker(pictures.filePath(QStringLiteral("Pictures")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(shots->take(), QString());
    ASSERT_EQ(media.requests.size(), 1);
    EXPECT_EQ(media.requests[0], QStringLiteral("msgbox スクリーンショット スクリーンショットを保存できませんでした。\n") +
                                     QDir::toNativeSeparators(folder()) + QStringLiteral(" に書き込めません。"));
    EXPECT_TRUE(shots->notice() == nullptr || !shots->notice()->isVisible());
}

// A disk that fills up while the picture is written: the player's own box says so, and
// the terminal stays quiet (the PNG writer would print its own complaint there).
TEST_F(Screenshot, ADiskThatFillsUpIsSaidInTheBoxAndNotOnTheTerminal) {
    QTemporaryDir errors;
    const QByteArray errorFile = QFile::encodeName(errors.filePath(QStringLiteral("stderr")));
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* capture = std::fopen(errorFile.constData(), "w");
    ASSERT_NE(capture, nullptr);
    ::dup2(::fileno(capture), 2);
    QString file;
    {
        FileSizeLimit full(4096);  // the picture needs far more
        file = shots->take();
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);
    EXPECT_EQ(file, QString());
    ASSERT_EQ(media.only(QStringLiteral("msgbox")).size(), 1);
    QFile said(errors.filePath(QStringLiteral("stderr")));
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    EXPECT_EQ(said.readAll().toStdString(), "");
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());  // nothing half-written
}

}  // namespace
}  // namespace tess::test
