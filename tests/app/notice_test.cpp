// SPDX-License-Identifier: GPL-3.0-or-later
// The notices beside a window: whoever shows them, one at a time in the one place, each
// seen and each told to a screen reader.
#include "app/notice.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <optional>

namespace tess::test {
namespace {

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setCentralWidget(new QWidget);
        window.show();
        Notice::setAnnouncer([this](QMainWindow& w, const QString& text) {
            EXPECT_EQ(&w, &window);
            told << text;
        });
    }
    void TearDown() override { Notice::setAnnouncer({}); }

    // The words of every notice shown beside the window now.
    QStringList shown() const {
        QStringList words;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* label = qobject_cast<QLabel*>(w); label && label->parentWidget() == &window && label->isVisible())
                words << label->text();
        return words;
    }
    NoticeBoard& board() { return NoticeBoard::of(window); }

    QMainWindow window;
    QStringList told;
};

TEST_F(NoticeTest, TwoOwnersNeverShowAtOnceAndEachIsShownAndTold) {
    Notice screenshot(window), scaling(window);
    screenshot.show(QStringLiteral("saved"), 2000);
    scaling.show(QStringLiteral("4x at most"), 2000);
    // The second waits while the first has stood less than a moment.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("saved")});
    EXPECT_EQ(told, QStringList{QStringLiteral("saved")});
    EXPECT_EQ(board().waiting(), 1u);

    board().settled();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("4x at most")});
    EXPECT_EQ(told, (QStringList{QStringLiteral("saved"), QStringLiteral("4x at most")}));
    EXPECT_TRUE(board().timer().isActive());
    // The first owner taking its own notice away leaves the other's.
    screenshot.hide();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("4x at most")});
    ASSERT_NE(screenshot.label(), nullptr);
    EXPECT_EQ(screenshot.label(), scaling.label());  // one tip for the window

    // Once it has stood a moment, a newer notice takes its place at once.
    board().settled();
    screenshot.show(QStringLiteral("saved again"), 2000);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("saved again")});
    // Its time up, the window shows nothing.
    board().hideShown();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(told.size(), 3);
}

TEST_F(NoticeTest, AnOwnersNewWordsReplaceItsOwnAndAWaitingOneMayBeWithdrawn) {
    Notice comforts(window);
    std::optional<Notice> media(std::in_place, window);
    comforts.show(QStringLiteral("speech on"), 2000);
    comforts.show(QStringLiteral("speech off"), 2000);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("speech off")});

    // Waiting, an owner's newer words replace its older ones; the waiting notice of an
    // owner that goes away is dropped.
    media->show(QStringLiteral("no sound"), 10000);
    media->show(QStringLiteral("no sound: no plugin"), 10000);
    EXPECT_EQ(board().waiting(), 1u);
    media.reset();
    EXPECT_EQ(board().waiting(), 0u);
    board().settled();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("speech off")});

    // A notice whose time is up gives its place to the one waiting.
    Notice screenshot(window);
    comforts.show(QStringLiteral("clipboard on"), 2000);
    screenshot.show(QStringLiteral("saved"), 2000);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("clipboard on")});
    board().hideShown();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("saved")});
    EXPECT_EQ(told, (QStringList{QStringLiteral("speech on"), QStringLiteral("speech off"),
                                 QStringLiteral("clipboard on"), QStringLiteral("saved")}));
}

}  // namespace
}  // namespace tess::test
