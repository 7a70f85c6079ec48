// SPDX-License-Identifier: GPL-3.0-or-later
// Keys, the wheel, skip, auto-advance and the backlog, through the real window: each one
// must reach the very handler a click reaches, and only when a click could.
#include "comforts/comforts.h"
#include "about/about_box.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <set>

namespace tess::test {
namespace {

class Comforts : public FormTest {
protected:
    void SetUp() override {
        game.picture("data/012.jpg", QColor(0, 0, 200));
        game.picture("data/013.jpg", QColor(0, 200, 0));
        game.script({
            QStringLiteral("page one"),
            QStringLiteral(".k"),
            QStringLiteral("page two"),
            QStringLiteral(".b 12"),
            QStringLiteral("page three, after a transition"),
            QStringLiteral(".k"),
            QStringLiteral("before the choice"),
            QStringLiteral(".s"),
            QStringLiteral("yes"),
            QStringLiteral("はい"),
            QStringLiteral("no"),
            QStringLiteral("いいえ"),
            QStringLiteral("-"),
            QStringLiteral(".yes"),
            QStringLiteral("chose yes"),
            QStringLiteral(".k"),
            QStringLiteral(".no"),
            QStringLiteral("chose no"),
            QStringLiteral(".k"),
        });
    }
    void startWithComforts() {
        startStory();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{1500, 60}, &read);
    }
    void TearDown() override { comforts.reset(); }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(form.get(), k, mods); }
    void wheel(int turn) {
        QWheelEvent event(QPointF(320, 240), QPointF(320, 240), QPoint(), QPoint(0, turn), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->Picture1, &event);
    }
    void finishTransition() {
        for (int i = 0; i < 100 && !form->imgAhead->isEnabled(); ++i) form->Timer1_Timer();
    }
    bool choicesShown() const { return !form->lblSel[0]->isHidden(); }

    std::vector<QString> backlogTexts() const {
        std::vector<QString> texts;
        for (const auto& entry : comforts->backlog().entries()) texts.push_back(entry.text);
        return texts;
    }

    ReadRecord read;  // kept from one window to the next, as the player keeps it
    std::unique_ptr<tess::Comforts> comforts;
};

TEST_F(Comforts, EveryAdvanceKeyAndTheWheelTurnThePageAsAClickDoes) {
    const std::pair<const char*, std::function<void()>> inputs[] = {
        {"Space", [this] { key(Qt::Key_Space); }},
        {"Return", [this] { key(Qt::Key_Return); }},
        {"Enter", [this] { key(Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Page Down", [this] { key(Qt::Key_PageDown); }},
        {"Right", [this] { key(Qt::Key_Right); }},
        {"wheel toward the reader", [this] { wheel(-120); }},
    };
    // What one click does, as the reference.
    startStory();
    media.requests.clear();
    form->imgAhead_Click();
    const QStringList clickRequests = media.requests;
    const QString clickPage = page();

    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        startWithComforts();
        ASSERT_EQ(page(), QStringLiteral("page one\r\n"));
        media.requests.clear();
        input();
        EXPECT_EQ(page(), clickPage);
        EXPECT_EQ(media.requests, clickRequests);
        // During the transition the button is off: a key is kept until the transition
        // ends and then reads on (a reader who does not watch the picture loses no key);
        // the wheel does nothing.
        ASSERT_FALSE(form->imgAhead->isEnabled());
        const QString during = page();
        input();
        input();
        EXPECT_EQ(page(), during);
        finishTransition();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(page(), std::string(name).starts_with("wheel") ? during : QStringLiteral("before the choice\r\n"));
        comforts.reset();
    }
}

TEST_F(Comforts, ChoicesArePickedByNumberOrByFocusAndEnter) {
    for (int pick : {0, 1}) {
        startWithComforts();
        key(Qt::Key_Space);
        finishTransition();
        key(Qt::Key_Space);
        ASSERT_TRUE(choicesShown());
        key(Qt::Key_Space);  // no advance button at a choice: nothing
        ASSERT_TRUE(choicesShown());
        key(pick == 0 ? Qt::Key_1 : Qt::Key_2);
        EXPECT_EQ(page(), pick == 0 ? QStringLiteral("chose yes\r\n") : QStringLiteral("chose no\r\n"));
        key(Qt::Key_1);  // the captions are gone: the key reaches nothing
        EXPECT_EQ(page(), pick == 0 ? QStringLiteral("chose yes\r\n") : QStringLiteral("chose no\r\n"));
    }

    startWithComforts();
    key(Qt::Key_Space);
    finishTransition();
    key(Qt::Key_Space);
    EXPECT_EQ(comforts->focused(), nullptr);  // no mark until the keys ask for one
    key(Qt::Key_Down);
    EXPECT_EQ(comforts->focused(), form->lblSel[0]);
    key(Qt::Key_Down);
    EXPECT_EQ(comforts->focused(), form->lblSel[1]);
    key(Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("chose no\r\n"));
    EXPECT_EQ(comforts->focused(), nullptr);
}

TEST_F(Comforts, TitleButtonsAreReachedInReadingOrderAndOnlyWhenShown) {
    start();
    toTitle();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    std::vector<QWidget*> seen;
    for (int i = 0; i < 10; ++i) {
        key(Qt::Key_Tab);
        seen.push_back(comforts->focused());
    }
    // All seven buttons, the rooms' too (locked, they still take a click), then round again.
    for (QWidget* w : seen) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isHidden());
    }
    EXPECT_EQ(std::set<QWidget*>(seen.begin(), seen.begin() + 7).size(), 7u);
    EXPECT_EQ(seen[0], seen[7]);
    EXPECT_EQ(seen[0], form->NewGameImage);
    // The frame is a dark line beside a light one, so it shows on any background.
    const QImage shown = form->Client->grab().toImage();
    const QRect framed(comforts->focused()->mapTo(form->Client, QPoint(0, 0)), comforts->focused()->size());
    const int y = framed.center().y();
    EXPECT_LT(qGray(shown.pixel(framed.left() - 3, y)), 40);
    EXPECT_GT(qGray(shown.pixel(framed.left() - 2, y)), 215);
    EXPECT_LT(qGray(shown.pixel(framed.left() - 1, y)), 40);
    key(Qt::Key_Up);
    EXPECT_EQ(comforts->focused(), seen[1]);

    // Enter presses the button under the mark: load game, as its click does.
    for (int i = 0; i < 7 && comforts->focused() != form->LoadGameImage; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(comforts->focused(), form->LoadGameImage);
    key(Qt::Key_Return);
    EXPECT_TRUE(form->LoadMode);

    // In the story the title's buttons are hidden: no key reaches them.
    comforts.reset();
    startWithComforts();
    key(Qt::Key_Tab);
    EXPECT_EQ(comforts->focused(), nullptr);
}

TEST_F(Comforts, RoomsPageWithTheArrowsAndEscapeGoesBack) {
    game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
    game.write("cgmode.dat", "40\r\n" + [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "#TRUE#\r\n";
        return s;
    }());
    start();
    toTitle();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    key(Qt::Key_Escape);  // the title has no back button
    EXPECT_TRUE(form->TitleMode);
    form->CGImage_Click();
    ASSERT_TRUE(form->CGMode);
    const int first = form->CGPageStart;
    // The arrows move the gallery's own frame over the grid (the first press puts it on
    // the first cell), past its sides to the next or previous page; the page keys page.
    const auto cell = [&] { return std::make_tuple(int(form->CGPageStart), int(form->HoverCol), int(form->HoverRow)); };
    const auto frameAt = [&](int column, int row) { return QPoint(2 + 160 * column, 2 + 120 * row); };
    key(Qt::Key_Right);
    EXPECT_EQ(cell(), std::make_tuple(first, 0, 0));
    EXPECT_EQ(form->Shape1->pos(), frameAt(0, 0));
    for (int i = 0; i < 3; ++i) key(Qt::Key_Right);
    EXPECT_EQ(cell(), std::make_tuple(first, 3, 0));
    key(Qt::Key_Right);
    EXPECT_EQ(cell(), std::make_tuple(first + 16, 0, 0));
    key(Qt::Key_Left);
    EXPECT_EQ(cell(), std::make_tuple(first, 3, 0));
    key(Qt::Key_Left);
    for (int i = 0; i < 6; ++i) key(Qt::Key_Down);
    EXPECT_EQ(cell(), std::make_tuple(first, 2, 3));
    EXPECT_EQ(form->Shape1->pos(), frameAt(2, 3));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);  // the first page has none before it
    EXPECT_EQ(cell(), std::make_tuple(first, 0, 3));
    key(Qt::Key_PageDown);
    EXPECT_EQ(form->CGPageStart, first + 16);
    key(Qt::Key_PageUp);
    EXPECT_EQ(form->CGPageStart, first);
    // Enter opens the framed picture, as a click on it; Escape goes back, twice to the title.
    key(Qt::Key_Return);
    EXPECT_TRUE(form->CGFullView);
    EXPECT_EQ(form->CGSelected, first + 12);
    key(Qt::Key_Escape);
    EXPECT_FALSE(form->CGFullView);
    EXPECT_TRUE(form->CGMode);
    // Tab still reaches the buttons below the grid.
    key(Qt::Key_Tab);
    ASSERT_NE(comforts->focused(), nullptr);
    EXPECT_TRUE(comforts->focused() == form->CGBack || comforts->focused() == form->CGGo ||
                comforts->focused() == form->SystemBack);
    key(Qt::Key_Backspace);
    EXPECT_TRUE(form->TitleMode);
    EXPECT_FALSE(form->CGMode);

    // The list rooms page with Left and Right.
    form->MusicImage_Click();
    ASSERT_TRUE(form->MusicMode);
    key(Qt::Key_Escape);
    EXPECT_TRUE(form->TitleMode);
}

// Enter presses the framed button and the frame stays on it while the screen still shows
// it: Enter again presses it again, Tab goes on from there. Escape backs out of the
// load-slot screen as out of the rooms.
TEST_F(Comforts, TheFrameStaysOnTheButtonEnterPressed) {
    game.write("endlist.dat", "4\r\n0\r\n0\r\n1\r\n0\r\n");  // the music room only
    game.write("list.dat", "2\r\nfirst\r\nsecond\r\n");
    start();
    toTitle();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    const auto tabTo = [&](QWidget* target) {
        for (int i = 0; i < 16 && comforts->focused() != target; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(comforts->focused(), target);
    };
    // A locked room's button ("???"): its message, and the frame where it was.
    tabTo(form->CGImage);
    key(Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("ゲームをクリアーしてください。"));
    EXPECT_EQ(comforts->focused(), form->CGImage);
    key(Qt::Key_Tab);
    EXPECT_EQ(comforts->focused(), form->SceneImage);

    // Load: the title's buttons become the slots, the frame stays; Escape is the way back.
    tabTo(form->LoadGameImage);
    key(Qt::Key_Return);
    ASSERT_TRUE(form->LoadMode);
    EXPECT_EQ(comforts->focused(), form->LoadGameImage);
    key(Qt::Key_Escape);
    EXPECT_FALSE(form->LoadMode);
    EXPECT_TRUE(form->TitleMode);

    // The music room: play, the next piece, play again, without moving the frame.
    tabTo(form->MusicImage);
    key(Qt::Key_Return);
    ASSERT_TRUE(form->MusicMode);
    EXPECT_EQ(comforts->focused(), nullptr);  // the title's button is gone, the frame too
    tabTo(form->MusicPlay);
    media.requests.clear();
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    EXPECT_EQ(comforts->focused(), form->MusicPlay);
    key(Qt::Key_Return);
    EXPECT_EQ(comforts->focused(), form->MusicPlay);
    const QString played = media.requests.join(QLatin1Char('\n'));
    EXPECT_TRUE(played.contains(QStringLiteral("first.mid"))) << played.toStdString();
    EXPECT_TRUE(played.contains(QStringLiteral("second.mid"))) << played.toStdString();
}

// The cell the keys chose in the gallery shows on a black picture too: the keys' frame,
// dark, light and dark, lies over the gallery's own thin black one. The pointer's frame
// stays the gallery's own.
TEST_F(Comforts, TheGallerysFrameShowsOnADarkPicture) {
    game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
    std::string record = "16\r\n";
    for (int n = 1; n <= 16; ++n) {
        record += "#TRUE#\r\n";
        game.picture(QStringLiteral("data/smallsize/%1.jpg").arg(n, 3, 10, QChar(u'0')).toStdString(), Qt::black,
                     {160, 120});
    }
    game.write("cgmode.dat", record);
    start();
    toTitle();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    form->CGImage_Click();
    ASSERT_TRUE(form->CGMode);
    // The grey across the frame's edge, from the outside in, half-way down its left side.
    const auto across = [&] {
        const QImage shown = form->Client->grab().toImage();
        const QPoint corner = form->Shape1->mapTo(form->Client, QPoint(0, 0));
        const int y = corner.y() + form->Shape1->height() / 2;
        std::vector<int> greys;
        for (int x = corner.x(); x < corner.x() + 3; ++x) greys.push_back(qGray(shown.pixel(x, y)));
        return greys;
    };
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(form->HoverCol, 1);
    const std::vector<int> keys = across();
    EXPECT_LT(keys[0], 40);
    EXPECT_GT(keys[1], 215);
    EXPECT_LT(keys[2], 40);
    // A click: the mouse's way again, the game's own frame alone.
    QTest::mouseClick(form->Label2, Qt::LeftButton);
    const std::vector<int> mouse = across();
    EXPECT_LT(mouse[1], 40);
}

// F10, or Alt pressed and released alone, opens the menu bar at its first menu: saving,
// loading, the settings and quitting need no mouse. Alt with another key is that key's.
TEST_F(Comforts, F10AndALoneAltOpenTheMenuBar) {
    startWithComforts();
    form->show();
    QApplication::setActiveWindow(form.get());
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"F10", [this] { key(Qt::Key_F10); }},
        {"Alt", [this] {
             QTest::keyPress(form.get(), Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(form.get(), Qt::Key_Alt);
         }},
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        open();
        ASSERT_NE(form->menuBar()->activeAction(), nullptr);
        EXPECT_EQ(form->menuBar()->activeAction()->text(), QStringLiteral("システム"));
        form->menuBar()->setActiveAction(nullptr);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    QTest::keyPress(form.get(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(form.get(), Qt::Key_Return, Qt::AltModifier);
    QTest::keyRelease(form.get(), Qt::Key_Return, Qt::AltModifier);
    QTest::keyRelease(form.get(), Qt::Key_Alt);
    EXPECT_EQ(form->menuBar()->activeAction(), nullptr);
}

TEST_F(Comforts, CtrlSkipsReadPagesUntilTheChoiceWithTheRequestsOfClicks) {
    // The reference: clicks all the way to the choice, the pages read as they come.
    startWithComforts();
    media.requests.clear();
    form->imgAhead_Click();
    finishTransition();
    form->imgAhead_Click();
    const QStringList clickRequests = media.requests;
    comforts.reset();
    ASSERT_EQ(read.size(), 3u);

    startWithComforts();
    media.requests.clear();
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(comforts->skipping());
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));  // held a moment first
    comforts->skipTick();
    // a transition starts and the page after it is read
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    comforts->skipTick();  // the transition runs its course
    EXPECT_FALSE(form->imgAhead->isEnabled());
    EXPECT_TRUE(comforts->skipping());
    finishTransition();
    comforts->skipTick();
    ASSERT_TRUE(choicesShown());
    comforts->skipTick();
    EXPECT_FALSE(comforts->skipping());  // stopped at the choice
    EXPECT_EQ(media.requests, clickRequests);

    // Released early, or pressed on the way to a shortcut, it stops at once.
    startWithComforts();
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    QTest::keyRelease(form.get(), Qt::Key_Control);
    EXPECT_FALSE(comforts->skipping());
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_FALSE(comforts->skipping());
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
}

// Ctrl held however long on its way to a shortcut costs no page: what the skip passed
// meanwhile is taken back when the shortcut's key comes.
TEST_F(Comforts, ACtrlShortcutNeverPassesAPage) {
    startWithComforts();
    form->imgAhead_Click();
    finishTransition();
    form->imgAhead_Click();  // every page up to the choice read
    for (Qt::Key other : {Qt::Key_Comma, Qt::Key_Minus, Qt::Key_Plus}) {
        SCOPED_TRACE(other);
        startWithComforts();
        QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
        comforts->skipTick();  // held past the moment skipping waits for
        ASSERT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
        finishTransition();
        QTest::keyPress(form.get(), other, Qt::ControlModifier);
        EXPECT_FALSE(comforts->skipping());
        EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
        EXPECT_EQ(comforts->backlog().current(), 0);
        QTest::keyRelease(form.get(), other, Qt::ControlModifier);
        QTest::keyRelease(form.get(), Qt::Key_Control);
        // and the story reads on from there as before
        key(Qt::Key_Space);
        EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    }
    // A skip let go of first stays where it went.
    startWithComforts();
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    comforts->skipTick();
    QTest::keyRelease(form.get(), Qt::Key_Control);
    finishTransition();
    QTest::keyClick(form.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
}

TEST_F(Comforts, AutoLeavesEachPageForItsTimeAndWaitsForTheVoice) {
    EXPECT_EQ(autoDelayMs(QStringLiteral("page one\r\n"), {1500, 60}), 1500 + 8 * 60);
    EXPECT_EQ(autoDelayMs(QStringLiteral("あい\r\nう"), {1000, 10}), 1030);

    startWithComforts();
    EXPECT_TRUE(comforts->autoMark()->isHidden());
    key(Qt::Key_A);
    EXPECT_TRUE(comforts->autoOn());
    EXPECT_FALSE(comforts->autoMark()->isHidden());
    ASSERT_TRUE(comforts->autoTimer.isActive());
    EXPECT_EQ(comforts->autoTimer.interval(), 1500 + 8 * 60);

    media.voice = true;  // a voice still speaks: the page waits
    comforts->autoTick();
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
    EXPECT_EQ(comforts->autoTimer.interval(), tess::Comforts::kRecheckMs);
    media.voice = false;
    comforts->autoTick();
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));

    comforts->autoTick();  // the transition runs: checked again shortly
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    EXPECT_EQ(comforts->autoTimer.interval(), tess::Comforts::kRecheckMs);
    finishTransition();
    comforts->autoTick();
    EXPECT_EQ(page(), QStringLiteral("before the choice\r\n"));
    comforts->autoTick();  // a choice is the reader's
    EXPECT_TRUE(choicesShown());

    // A click still turns the page at once, and the new page gets its own time.
    key(Qt::Key_1);
    EXPECT_EQ(page(), QStringLiteral("chose yes\r\n"));
    EXPECT_EQ(comforts->autoTimer.interval(), 1500 + 9 * 60);
    key(Qt::Key_A);
    EXPECT_FALSE(comforts->autoOn());
    EXPECT_FALSE(comforts->autoTimer.isActive());
    EXPECT_TRUE(comforts->autoMark()->isHidden());
}

TEST_F(Comforts, TheBacklogKeepsTheLastPagesAndANewStoryClearsIt) {
    startWithComforts();
    key(Qt::Key_Space);
    finishTransition();
    key(Qt::Key_Space);
    const std::vector<QString> expected = {QStringLiteral("page one"), QStringLiteral("page two"),
                                           QStringLiteral("page three, after a transition"),
                                           QStringLiteral("before the choice")};
    EXPECT_EQ(backlogTexts(), expected);

    auto* view = form->Client->findChild<BacklogView*>();
    ASSERT_NE(view, nullptr);
    // Opened by the wheel or L; closed by Escape, a right click, or the wheel turned on
    // past the newest page.
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"Escape", [&] { QTest::keyClick(view, Qt::Key_Escape); }},
        {"right click", [&] { QTest::mouseClick(view->viewport(), Qt::RightButton); }},
        {"wheel at the end", [&] {
             QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view->viewport(), &event);
         }},
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        if (std::string(name) == "Escape") wheel(+120);
        else key(Qt::Key_L);
        ASSERT_TRUE(comforts->backlogOpen());
        EXPECT_TRUE(view->toPlainText().endsWith(QStringLiteral("before the choice")));
        QTest::keyClick(view, Qt::Key_1);  // the game under the backlog takes no keys
        EXPECT_TRUE(choicesShown());
        close();
        EXPECT_FALSE(comforts->backlogOpen());
    }

    // A new story starts an empty backlog. (At its start the page is added to what the
    // text window holds, so its first page shows the choice's text too.)
    form->NewGame_Click();
    ASSERT_EQ(backlogTexts().size(), 1u);
    EXPECT_TRUE(backlogTexts().back().endsWith(QStringLiteral("page one")));

    Backlog many;
    for (int i = 0; i < 250; ++i) {
        PageState page;
        page.pageText = QString::number(i) + QStringLiteral("\r\n");
        many.waiting(page);
    }
    ASSERT_EQ(many.entries().size(), std::size_t(Backlog::kPages));
    EXPECT_EQ(many.entries().front().text, QStringLiteral("50"));
    EXPECT_EQ(many.entries().back().text, QStringLiteral("249"));
    EXPECT_EQ(many.current(), Backlog::kPages - 1);
}

// After a new game chosen from the menu at a choice, the old choice's buttons stay where
// they were (the menu's handler leaves them), but no choice is offered any more: the keys
// do not pick one, and Ctrl skips the new story's pages.
TEST_F(Comforts, AChoiceLeftOverByANewGameIsNoChoice) {
    startWithComforts();
    key(Qt::Key_Space);
    finishTransition();
    key(Qt::Key_Space);
    ASSERT_TRUE(choicesShown());
    comforts->setSkipAll(true);
    form->NewGame_Click();
    ASSERT_TRUE(form->imgSel[0]->isVisible());  // as the menu's handler leaves it
    const QString first = page();
    key(Qt::Key_1);
    key(Qt::Key_2);
    EXPECT_EQ(page(), first);
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(comforts->skipping());
    comforts->skipTick();
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    QTest::keyRelease(form.get(), Qt::Key_Control);
}

// The wheel turns a page per whole notch, however the notch comes: a touchpad's many
// small steps make one page. The rest of a spin that closed the backlog reads nothing.
TEST_F(Comforts, TheWheelTurnsAPagePerNotchAndRestsAfterTheBacklog) {
    startWithComforts();
    for (int i = 0; i < 7; ++i) wheel(-15);
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
    wheel(-15);  // the eighth: one notch in all (a transition, and the page after it)
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    finishTransition();
    wheel(-15);
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));  // a part of the next notch
    wheel(+15);  // turned back: the part is forgotten
    wheel(-105);
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));

    wheel(+120);
    ASSERT_TRUE(comforts->backlogOpen());
    auto* view = form->Client->findChild<BacklogView*>();
    QWheelEvent past(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &past);
    ASSERT_FALSE(comforts->backlogOpen());
    for (int i = 0; i < 5; ++i) wheel(-120);  // the same spin goes on
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    comforts->wheelRest.stop();  // a moment later
    wheel(-120);
    EXPECT_EQ(page(), QStringLiteral("before the choice\r\n"));
}

// A gamepad acts as the keys do, on every screen: through the same handlers.
TEST_F(Comforts, AGamepadActsAsTheKeysDoOnEveryScreen) {
    game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
    start();
    toTitle();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    test::RecordingPads pads;
    comforts->listenToPads(pads);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(pads.gamepad);
    const auto pad = [&](PadAction a, bool pressed = true) { pads.gamepad({a, pressed}); };

    // Title: the d-pad moves the frame, A presses the framed button.
    pad(PadAction::Down);
    EXPECT_EQ(comforts->focused(), form->NewGameImage);
    EXPECT_TRUE(comforts->pointerHidden());
    pad(PadAction::Activate);
    ASSERT_TRUE(form->GameMode);
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
    // Story: A reads on; Y toggles auto; the left trigger opens the backlog, B closes it.
    pad(PadAction::Activate);
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    finishTransition();
    pad(PadAction::Auto);
    EXPECT_TRUE(comforts->autoOn());
    pad(PadAction::Auto);
    EXPECT_FALSE(comforts->autoOn());
    pad(PadAction::Backlog);
    EXPECT_TRUE(comforts->backlogOpen());
    pad(PadAction::Back);
    EXPECT_FALSE(comforts->backlogOpen());
    // The right trigger held skips, let go it stops.
    pad(PadAction::Skip, true);
    EXPECT_TRUE(comforts->skipping());
    pad(PadAction::Skip, false);
    EXPECT_FALSE(comforts->skipping());
    // Choice: the d-pad picks a caption, A takes it.
    pad(PadAction::Activate);
    ASSERT_TRUE(choicesShown());
    pad(PadAction::Down);
    pad(PadAction::Down);
    pad(PadAction::Activate);
    EXPECT_EQ(page(), QStringLiteral("chose no\r\n"));
    // Menu: Start opens the menu bar, Start again closes it.
    pad(PadAction::Menu);
    EXPECT_NE(form->menuBar()->activeAction(), nullptr);
    pad(PadAction::Menu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(form->menuBar()->hasFocus());  // the d-pad is the game's again

    // Rooms: the gallery's grid by the d-pad, A opens, B goes back twice to the title.
    form->LeaveStoryForTitle();
    form->CGImage_Click();
    ASSERT_TRUE(form->CGMode);
    pad(PadAction::Right);
    pad(PadAction::Right);
    EXPECT_EQ(form->HoverCol, 1);
    pad(PadAction::Activate);
    EXPECT_TRUE(form->CGFullView);
    pad(PadAction::Back);
    pad(PadAction::Back);
    EXPECT_TRUE(form->TitleMode);

    // The mouse moved: the pointer is back.
    QTest::mouseMove(form->Client, QPoint(5, 5));
    QTest::mouseMove(form->Client, QPoint(50, 50));
    EXPECT_FALSE(comforts->pointerHidden());
}

// The pointer the pad hid comes back wherever the mouse moves: over the backlog, over a
// message box, as over the game.
TEST_F(Comforts, APointerHiddenByThePadComesBackOverAnyWindow) {
    startWithComforts();
    test::RecordingPads pads;
    comforts->listenToPads(pads);
    form->show();
    QApplication::setActiveWindow(form.get());
    key(Qt::Key_Space);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ファイルエラー"), QStringLiteral("x"), QMessageBox::Ok);
    const std::pair<const char*, std::function<QWidget*()>> overs[] = {
        {"the backlog", [&]() -> QWidget* {
             pads.gamepad({PadAction::Backlog});
             return comforts->backlogOpen() ? form->Client->findChild<BacklogView*>()->viewport() : nullptr;
         }},
        {"a message box", [&]() -> QWidget* {
             box.show();
             return &box;
         }},
    };
    for (const auto& [name, open] : overs) {
        SCOPED_TRACE(name);
        pads.gamepad({PadAction::Down});
        ASSERT_TRUE(comforts->pointerHidden());
        QWidget* over = open();
        ASSERT_NE(over, nullptr);
        // (as the window system sends it: to the window, then to what is under the pointer)
        QWindow* window = over->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPoint at = window->mapFromGlobal(over->mapToGlobal(QPoint(5, 5)));
        QTest::mouseMove(window, at);
        QTest::mouseMove(window, at + QPoint(15, 15));
        EXPECT_FALSE(comforts->pointerHidden());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    box.hide();
    comforts->closeBacklog();
}

// Present but unused, the comforts change nothing: the same requests and the same screen.
// With a menu open the arrows, Enter and Escape are the menu's: Left and Right go along
// the menu bar and round it, the story behind it does not move, and the about box is a
// key away. With a dialog open nothing of the game takes a key either.
TEST_F(Comforts, WithAMenuOrADialogOpenTheKeysAreTheirs) {
    startWithComforts();
    form->show();
    QApplication::setActiveWindow(form.get());
    QMenuBar* bar = form->menuBar();
    const QString before = page();
    // As the window system hands them on: to an open menu, else to the window's focus.
    const auto press = [this](Qt::Key k) {
        QWidget* to = QApplication::activePopupWidget();
        QTest::keyClick(to ? to->windowHandle() : form->windowHandle(), k);
    };
    key(Qt::Key_F10);
    ASSERT_EQ(bar->activeAction(), form->SystemMenu->menuAction());
    const std::pair<Qt::Key, QAction*> steps[] = {
        {Qt::Key_Right, form->config->menuAction()},
        // The first item of 設定 is a menu of its own: Right opens it, as in any program.
        {Qt::Key_Right, form->config->menuAction()}, {Qt::Key_Right, form->VerData},
        {Qt::Key_Right, form->SystemMenu->menuAction()}, {Qt::Key_Left, form->VerData},
        {Qt::Key_Left, form->config->menuAction()}, {Qt::Key_Left, form->SystemMenu->menuAction()},
        {Qt::Key_Left, form->VerData},
    };
    for (const auto& [k, to] : steps) {
        press(k);
        EXPECT_EQ(bar->activeAction(), to) << (bar->activeAction() ? bar->activeAction()->text() : QString()).toStdString();
        EXPECT_EQ(page().toStdString(), before.toStdString());
    }
    press(Qt::Key_Return);
    ASSERT_NE(form->frmAbout.data(), nullptr);
    EXPECT_TRUE(form->frmAbout->isVisible());
    form->frmAbout->close();
    EXPECT_EQ(page().toStdString(), before.toStdString());

    // Down in an open menu moves in the menu, not to a page or a button of the game.
    key(Qt::Key_F10);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Escape}) press(k);
    EXPECT_EQ(page().toStdString(), before.toStdString());
    EXPECT_EQ(comforts->focused(), nullptr);

    QDialog dialog(form.get());
    dialog.setModal(true);
    dialog.show();
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Space, Qt::Key_Down}) key(k);
    EXPECT_EQ(page().toStdString(), before.toStdString());
    EXPECT_EQ(comforts->focused(), nullptr);
}

// A menu opened by the keys takes the frame away while it is open and gives it back to
// the control it was on once it closes, however it closes: Enter there is what it was.
TEST_F(Comforts, AMenuOpenedByTheKeysGivesTheFrameBack) {
    start();
    toTitle();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
    form->show();
    QApplication::setActiveWindow(form.get());
    const auto press = [this](Qt::Key k) {
        QWidget* to = QApplication::activePopupWidget();
        QTest::keyClick(to ? to->windowHandle() : form->windowHandle(), k);
    };
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"Escape twice", [&] { press(Qt::Key_Escape); press(Qt::Key_Escape); }},
        {"the about box", [&] {
             press(Qt::Key_Left);  // round the bar to バージョン情報
             press(Qt::Key_Return);
             ASSERT_NE(form->frmAbout.data(), nullptr);
             form->frmAbout->close();
         }},
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 16 && comforts->focused() != form->CGImage; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(comforts->focused(), form->CGImage);
        key(Qt::Key_F10);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(comforts->focused(), nullptr);
        close();
        QCoreApplication::processEvents();
        EXPECT_EQ(form->menuBar()->activeAction(), nullptr);
        EXPECT_EQ(comforts->focused(), form->CGImage);
        EXPECT_EQ(form->focusWidget(), form->CGImage);
        key(Qt::Key_Tab);
        EXPECT_EQ(comforts->focused(), form->SceneImage);
    }
}

TEST_F(Comforts, UnusedTheyChangeNothing) {
    auto run = [this](bool withComforts) {
        startStory();
        if (withComforts) comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
        media.requests.clear();
        form->imgAhead_Click();
        finishTransition();
        form->imgAhead_Click();
        form->lblSel_Click(0);
        const auto result = std::make_pair(media.requests, form->Client->grab().toImage());
        comforts.reset();
        return result;
    };
    const auto without = run(false);
    const auto with = run(true);
    EXPECT_EQ(with.first, without.first);
    EXPECT_TRUE(with.second == without.second);
}

}  // namespace
}  // namespace tess::test
