// SPDX-License-Identifier: GPL-3.0-or-later
// The reading history through the real window: a step back brings a page back as it
// first stood, the story reads on from there as it did the first time, the backlog
// returns to its pages, and skipping passes only what was read.
#include "comforts/comforts.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <fstream>
#include <functional>

namespace tess::test {
namespace {

class History : public FormTest {
protected:
    void SetUp() override {
        game.picture("data/011.jpg", QColor(200, 0, 0));
        game.picture("data/012.jpg", QColor(0, 0, 200));
        game.picture("data/013.jpg", QColor(0, 200, 0));
        game.script({
            QStringLiteral(".c 11"),
            QStringLiteral(".v voice\\one.wav"),
            QStringLiteral("page one"),
            QStringLiteral(".y bgm\\theme.mid"),
            QStringLiteral(".r se\\rain.wav"),
            QStringLiteral(".l movie\\loop.avi"),
            QStringLiteral("page two, rain and a movie"),
            QStringLiteral("."),
            QStringLiteral(".b 12"),
            QStringLiteral(".x bgm\\once.mid"),
            QStringLiteral("page three, after a transition"),
            QStringLiteral("."),
            QStringLiteral(".p 7"),
            QStringLiteral("before the choice"),
            QStringLiteral(".s"),
            QStringLiteral("yes"),
            QStringLiteral("はい"),
            QStringLiteral("no"),
            QStringLiteral("いいえ"),
            QStringLiteral("-"),
            QStringLiteral(".yes"),
            QStringLiteral(".c 11"),
            QStringLiteral("chose yes"),
            QStringLiteral("."),
            QStringLiteral(".E"),
            QStringLiteral(".no"),
            QStringLiteral("chose no"),
            QStringLiteral("."),
            QStringLiteral(".E"),
        });
    }
    // `sounds`: the sound settings (effects, voices, music) the reader has.
    void startWithComforts(int16_t sounds = 1) {
        start();
        form->SEFlag = form->VoiceFlag = form->BGMFlag = sounds;
        toTitle();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{1500, 60}, &read);
        comforts->setSkipAll(false);
        media.requests.clear();
        form->NewGameImage_Click();
        finishTransition();
    }
    void TearDown() override { comforts.reset(); }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(form.get(), k, mods); }
    void finishTransition() {
        for (int i = 0; i < 100 && form->EffectKind != 0; ++i) form->Timer1_Timer();
    }
    // What the reader sees: the whole client area as drawn.
    QImage screen() const { return form->Client->grab().toImage(); }
    bool choicesShown() const { return !form->lblSel[0]->isHidden(); }
    BacklogView* view() const { return form->Client->findChild<BacklogView*>(); }

    ReadRecord read;
    std::unique_ptr<tess::Comforts> comforts;
};

// Every page read, stepped back to one by one, looks as it did; read on again, each page
// looks the same and asks for the same sounds, movies and pictures as the first time.
TEST_F(History, AStepBackAndOnAgainGivesTheSamePagesAndRequests) {
    startWithComforts();
    std::vector<QImage> screens{screen()};
    std::vector<QStringList> asked{media.requests};
    for (int i = 0; i < 3; ++i) {
        media.requests.clear();
        key(Qt::Key_Space);
        finishTransition();
        screens.push_back(screen());
        asked.push_back(media.requests);
    }
    ASSERT_TRUE(choicesShown());
    ASSERT_EQ(comforts->backlog().current(), 3);

    for (int back = 2; back >= 0; --back) {
        SCOPED_TRACE(back);
        key(Qt::Key_PageUp);
        EXPECT_EQ(comforts->backlog().current(), back);
        EXPECT_TRUE(screen() == screens[std::size_t(back)]);
    }
    key(Qt::Key_PageUp);  // nothing before the first page
    EXPECT_EQ(comforts->backlog().current(), 0);
    EXPECT_TRUE(screen() == screens[0]);
    // Page one again: its looping piece plays, the rain and the movie stopped.
    EXPECT_EQ(media.requests.filter(QStringLiteral("theme.mid")).size(), 1);
    EXPECT_TRUE(media.requests.contains(QStringLiteral("mci Play MIDI1 from 0 notify")));
    EXPECT_TRUE(media.requests.contains(QStringLiteral("movie Close")));
    EXPECT_FALSE(form->Timer3.isActive());
    EXPECT_EQ(form->SavePoint, 0);

    for (std::size_t on = 1; on < screens.size(); ++on) {
        SCOPED_TRACE(on);
        media.requests.clear();
        key(Qt::Key_Space);
        finishTransition();
        EXPECT_TRUE(screen() == screens[on]);
        EXPECT_EQ(media.requests, asked[on]);
    }
    EXPECT_EQ(form->SavePoint, 7);
    EXPECT_TRUE(form->Timer3.isActive());
}

// Stepped back across a choice, the reader chooses again; the backlog lists the caption
// taken in its place, and saving after a step back saves that page's save point.
TEST_F(History, AChoiceStepBackToIsChosenAgain) {
    startWithComforts();
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Space);
        finishTransition();
    }
    key(Qt::Key_1);
    ASSERT_EQ(page(), QStringLiteral("chose yes\r\n"));

    key(Qt::Key_PageUp);
    ASSERT_TRUE(choicesShown());
    EXPECT_EQ(form->lblSel[0]->text(), QStringLiteral("はい"));
    EXPECT_EQ(form->lblSel[1]->text(), QStringLiteral("いいえ"));
    EXPECT_EQ(page(), QStringLiteral("before the choice\r\n"));
    key(Qt::Key_L);
    ASSERT_TRUE(comforts->backlogOpen());
    EXPECT_TRUE(view()->toPlainText().endsWith(QStringLiteral("before the choice\n　→ はい")));
    QTest::keyClick(view(), Qt::Key_Escape);

    key(Qt::Key_2);
    EXPECT_EQ(page(), QStringLiteral("chose no\r\n"));
    key(Qt::Key_L);
    EXPECT_TRUE(view()->toPlainText().endsWith(QStringLiteral("before the choice\n　→ いいえ\n\nchose no")));
    QTest::keyClick(view(), Qt::Key_Escape);

    // Back to page one, whose save point came before the choice's.
    for (int i = 0; i < 4; ++i) key(Qt::Key_PageUp);
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
    form->SaveSlot(1);
    EXPECT_EQ(form->readSlot(1), 0);
}

// The backlog returns to the framed page (the arrows move the frame, Enter returns) or
// the clicked one; a page's voice mark plays its voice again.
TEST_F(History, TheBacklogReturnsToItsPagesAndReplaysTheirVoices) {
    startWithComforts();
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Space);
        finishTransition();
    }
    key(Qt::Key_L);
    ASSERT_TRUE(comforts->backlogOpen());
    EXPECT_TRUE(view()->toPlainText().startsWith(QString(BacklogView::kVoiceMark) + QStringLiteral(" page one")));
    EXPECT_EQ(view()->framed(), 2);
    QTest::keyClick(view(), Qt::Key_Up);
    EXPECT_EQ(view()->framed(), 1);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_FALSE(comforts->backlogOpen());
    EXPECT_EQ(page(), QStringLiteral("page two, rain and a movie\r\n"));
    EXPECT_EQ(comforts->backlog().current(), 1);

    key(Qt::Key_L);
    media.requests.clear();
    QTest::keyClick(view(), Qt::Key_Up);
    QTest::keyClick(view(), Qt::Key_Space);  // page one's voice
    EXPECT_EQ(media.only(QStringLiteral("wave ")).last(),
              QStringLiteral("wave %1\\voice\\one.wav 1").arg(form->folder().prefix()));
    EXPECT_TRUE(comforts->backlogOpen());
    // A click on the voice's mark plays it; a click on the text returns there.
    const QRect mark = view()->cursorRect(QTextCursor(view()->document()->firstBlock()));
    media.requests.clear();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, mark.center() + QPoint(4, 0));
    EXPECT_EQ(media.only(QStringLiteral("wave ")).size(), 2);  // the channel stopped, then the voice
    EXPECT_TRUE(comforts->backlogOpen());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, mark.center() + QPoint(120, 0));
    EXPECT_FALSE(comforts->backlogOpen());
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
}

// Ctrl skips the pages read before and stops at the first one that was not, with its
// mark showing meanwhile; the preference to skip all passes unread pages too.
TEST_F(History, SkipPassesOnlyReadPagesUnlessAllAreToBeSkipped) {
    startWithComforts();
    key(Qt::Key_Space);  // page two read; page three not yet
    startWithComforts();  // another time: what was read is known
    ASSERT_TRUE(comforts->pageWasRead());
    ASSERT_TRUE(comforts->skipMark()->isHidden());

    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    comforts->skipTick();
    EXPECT_EQ(page(), QStringLiteral("page two, rain and a movie\r\n"));
    EXPECT_TRUE(comforts->skipMark()->isVisibleTo(form.get()));
    comforts->skipTick();
    EXPECT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    EXPECT_FALSE(comforts->pageWasRead());
    EXPECT_FALSE(comforts->skipping());  // stopped at the first page not read before
    EXPECT_TRUE(comforts->skipMark()->isHidden());
    QTest::keyRelease(form.get(), Qt::Key_Control);
    finishTransition();

    // Held on a page not read before, it does not pass it; with all to be skipped, it
    // runs on to the choice.
    key(Qt::Key_Space);
    ASSERT_FALSE(comforts->pageWasRead());  // the text before the choice
    key(Qt::Key_PageUp);
    ASSERT_EQ(page(), QStringLiteral("page three, after a transition\r\n"));
    startWithComforts();
    read = ReadRecord();
    comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{}, &read);
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    comforts->skipTick();
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
    EXPECT_FALSE(comforts->skipping());
    QTest::keyRelease(form.get(), Qt::Key_Control);
    comforts->setSkipAll(true);
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    for (int i = 0; i < 10 && comforts->skipping(); ++i) {
        comforts->skipTick();
        finishTransition();
    }
    EXPECT_TRUE(choicesShown());
    QTest::keyRelease(form.get(), Qt::Key_Control);
}

// Read once with the sounds on or off, the text counts as read with them the other way,
// although a sound switched off makes the story wait at more places; a patch of the
// script makes the text it changed (or moved) new again.
TEST_F(History, WhatWasReadDoesNotHangOnTheSoundsButOnTheText) {
    // (the fixture's script as its bytes, so a case can patch it)
    const std::string script = [&] {
        std::ifstream in(game.path() / "datafile", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const auto replaced = [](std::string bytes, const std::string& what, const std::string& with) {
        const auto at = bytes.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        return at == std::string::npos ? bytes : bytes.replace(at, what.size(), with);
    };
    struct Case {
        const char* name;
        int16_t firstSounds, thenSounds;
        std::function<std::string(std::string)> patch;
        QString skipStopsAt;  // empty: it runs on to the choice
    };
    const auto same = [](std::string bytes) { return bytes; };
    // (The captions keep the text they were made with until a choice is offered.)
    const auto atTheChoice = [&] { return form->lblSel[0]->text() == QStringLiteral("はい"); };
    const Case cases[] = {
        {"read with sounds, then without", 1, 0, same, {}},
        {"read without sounds, then with", 0, 1, same, {}},
        {"a line edited in place", 1, 1,
         [&](std::string bytes) { return replaced(bytes, "page three, after", "page three, AFTER"); },
         QStringLiteral("page three, AFTER a transition\r\n")},
        {"a line put in before the text", 1, 1,
         [&](std::string bytes) { return replaced(bytes, ".b 12\r\n", ".label\r\n.b 12\r\n"); },
         QStringLiteral("page three, after a transition\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.write("datafile", script);
        read = ReadRecord();
        startWithComforts(c.firstSounds);
        for (int i = 0; i < 10 && !atTheChoice(); ++i) {
            key(Qt::Key_Space);
            finishTransition();
        }
        ASSERT_TRUE(atTheChoice());

        game.write("datafile", c.patch(script));
        startWithComforts(c.thenSounds);
        QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
        for (int i = 0; i < 20 && comforts->skipping(); ++i) {
            comforts->skipTick();
            finishTransition();
        }
        QTest::keyRelease(form.get(), Qt::Key_Control);
        if (c.skipStopsAt.isEmpty()) {
            EXPECT_TRUE(atTheChoice());
        } else {
            EXPECT_FALSE(atTheChoice());
            EXPECT_EQ(page(), c.skipStopsAt);
            EXPECT_FALSE(comforts->pageWasRead());
        }
    }
}

// A script that ends without its end command: the last page is one page of the history
// however often it is clicked, and skipping stops there.
TEST_F(History, TheEndOfAScriptWithoutItsEndIsOnePage) {
    game.script({QStringLiteral("page one"), QStringLiteral("."), QStringLiteral("page two"), QStringLiteral("."),
                 QStringLiteral("the last page")});
    startWithComforts();
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    ASSERT_EQ(page(), QStringLiteral("the last page\r\n"));
    ASSERT_EQ(comforts->backlog().entries().size(), 3u);
    for (int i = 0; i < 250; ++i) QTest::mouseClick(form->imgAhead, Qt::LeftButton);
    EXPECT_EQ(comforts->backlog().entries().size(), 3u);
    EXPECT_EQ(comforts->backlog().current(), 2);
    EXPECT_EQ(comforts->backlog().entries()[0].text, QStringLiteral("page one"));

    // Back to the start, then everything read is skipped, up to the end, where it stops.
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    ASSERT_EQ(page(), QStringLiteral("page one\r\n"));
    QTest::keyPress(form.get(), Qt::Key_Control, Qt::ControlModifier);
    for (int i = 0; i < 10 && comforts->skipping(); ++i) comforts->skipTick();
    EXPECT_FALSE(comforts->skipping());
    EXPECT_TRUE(comforts->skipMark()->isHidden());
    QTest::keyRelease(form.get(), Qt::Key_Control);
    EXPECT_EQ(page(), QStringLiteral("the last page\r\n"));
    EXPECT_EQ(comforts->backlog().entries().size(), 3u);
}

// H, a right click in the story and the pad's X hide the text window; the next click or
// key only brings it back.
TEST_F(History, TheTextWindowHidesAndComesBackWithoutReadingOn) {
    startWithComforts();
    test::RecordingPads pads;
    comforts->listenToPads(pads);
    const QImage before = screen();
    const std::pair<const char*, std::function<void()>> hiders[] = {
        {"H", [&] { key(Qt::Key_H); }},
        {"right click", [&] { QTest::mouseClick(form->Picture1, Qt::RightButton, {}, QPoint(100, 100)); }},
        {"pad X", [&] { pads.gamepad({PadAction::HideText}); }},
    };
    for (const auto& [name, hide] : hiders) {
        SCOPED_TRACE(name);
        hide();
        ASSERT_TRUE(comforts->textHidden());
        EXPECT_FALSE(screen() == before);
        key(Qt::Key_Space);
        EXPECT_FALSE(comforts->textHidden());
        EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
        EXPECT_TRUE(screen() == before);
    }
    key(Qt::Key_H);
    QTest::mouseClick(form->imgAhead, Qt::LeftButton);
    EXPECT_FALSE(comforts->textHidden());
    EXPECT_EQ(page(), QStringLiteral("page one\r\n"));
}

// A new story, a load and a replay begin a new history.
TEST_F(History, ANewStoryOrALoadBeginsANewHistory) {
    startWithComforts();
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Space);
        finishTransition();
    }
    form->SaveSlot(2);
    ASSERT_EQ(comforts->backlog().current(), 3);
    form->NewGame_Click();
    EXPECT_EQ(comforts->backlog().current(), 0);
    key(Qt::Key_Space);
    form->LoadSlot(2);
    EXPECT_EQ(comforts->backlog().current(), 0);
    EXPECT_TRUE(choicesShown());
    key(Qt::Key_PageUp);
    EXPECT_EQ(comforts->backlog().current(), 0);
    EXPECT_TRUE(choicesShown());
}

}  // namespace
}  // namespace tess::test
