// SPDX-License-Identifier: GPL-3.0-or-later
// Paging the script into the text window, starting a story and the error path.
#include "support/form_fixture.h"

#include <QAction>
#include <QMenu>

namespace tess::test {
namespace {

using Paging = FormTest;

// Lines join the page, each ended with CR LF, until a command line; an empty line and lines led by
// full-width characters are text. Both ".k" and a bare "." end a page.
TEST_F(Paging, TextLinesMakeAPageThatACommandEnds) {
    game.script({QStringLiteral("一行目"), QStringLiteral(""), QStringLiteral("　全角で始まる行"),
                 QStringLiteral("．全角の点"), QStringLiteral(".k"), QStringLiteral("二ページ目"), QStringLiteral("."),
                 QStringLiteral("三ページ目"), QStringLiteral(".k")});
    startStory();
    EXPECT_TRUE(form->GameMode);
    EXPECT_FALSE(form->TitleMode);
    EXPECT_TRUE(form->SystemMenu->isEnabled());
    EXPECT_FALSE(form->imgAhead->isHidden());
    EXPECT_TRUE(form->imgAhead->isEnabled());
    EXPECT_FALSE(form->NewGameImage->isVisible());
    const QString first = QStringLiteral("一行目\r\n\r\n　全角で始まる行\r\n．全角の点\r\n");
    EXPECT_EQ(page(), first);
    EXPECT_EQ(form->PageText, first);
    // Starting the story asks the devices only to stop the sound: the wave call, then stopping and
    // closing MIDI1.
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));

    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("二ページ目\r\n"));  // "." alone is a page end
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("三ページ目\r\n"));
    // Label1 must be visible whenever the form itself is shown.
    EXPECT_TRUE(form->Label1->isVisible() || !form->isVisible());

    // At the end of the file a click clears the hidden page text and nothing else.
    form->imgAhead_Click();
    EXPECT_EQ(form->PageText, QString());
    EXPECT_EQ(page(), QStringLiteral("三ページ目\r\n"));
    EXPECT_FALSE(media.ended);
}

TEST_F(Paging, MenuNewGameAppendsTheFirstPageToTheOneOnScreen) {
    game.script({QStringLiteral("はじまり"), QStringLiteral(".k"), QStringLiteral("つづき"), QStringLiteral(".k")});
    startStory();
    form->imgAhead_Click();
    ASSERT_EQ(page(), QStringLiteral("つづき\r\n"));
    media.requests.clear();
    // A new game from the menu adds the first page after the text already there; the next click
    // replaces the page as usual.
    form->NewGame_Click();
    EXPECT_EQ(page(), QStringLiteral("つづき\r\nはじまり\r\n"));
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("つづき\r\n"));
}

TEST_F(Paging, MissingScriptShowsTheFileErrorAndEnds) {
    // No script was written, so starting from the title fails: a file error naming datafile, "end"
    // as the last request, Ended set and no scenario file kept open.
    start();
    toTitle();
    media.requests.clear();
    form->NewGameImage_Click();
    ASSERT_EQ(media.only("msgbox").size(), 1);
    EXPECT_TRUE(media.only("msgbox")[0].startsWith(QStringLiteral("msgbox ファイルエラー ")));
    EXPECT_TRUE(media.only("msgbox")[0].contains(QStringLiteral("datafile")));
    EXPECT_EQ(media.requests.last(), QStringLiteral("end"));
    EXPECT_TRUE(form->Ended);
    EXPECT_FALSE(form->ScenarioFile);
}

// Text read at the story start goes into the text window without showing it or hiding
// the text store; only a page read after a continuing command does that. So a new game
// chosen from the menu while a choice is up leaves the captions uncovered.
TEST_F(Paging, TheStoryStartLeavesWhatIsShownAsItWas) {
    // Each case gives the first script line and the visibility of Label1 and txtTell before and
    // after StartScenario. Plain text keeps both as they were, while a leading ".z" makes the next
    // page a page read, which shows Label1 and hides txtTell.
    struct Case {
        const char* firstLine;
        bool label1Before, txtTellBefore;
        bool label1After, txtTellAfter;
    } cases[] = {
        {"first", false, true, false, true},
        {"first", true, false, true, false},
        {"first", true, true, true, true},
        {".z", false, true, true, false},  // a continuing command: the next page is a page read
    };
    for (const Case& c : cases) {
        game.script({QString::fromUtf8(c.firstLine), QStringLiteral("page"), QStringLiteral(".k")});
        start();
        toTitle();
        // PageText is cleared so that the check on the page's end looks only at what this start
        // read.
        form->PageText.clear();
        form->Label1->setVisible(c.label1Before);
        form->txtTell->setVisible(c.txtTellBefore);
        form->StartScenario();
        const std::string at = std::string(c.firstLine) + (c.label1Before ? " shown" : " hidden");
        EXPECT_EQ(!form->Label1->isHidden(), c.label1After) << at;
        EXPECT_EQ(!form->txtTell->isHidden(), c.txtTellAfter) << at;
        EXPECT_TRUE(page().endsWith(QStringLiteral("page\r\n"))) << at;
    }

    game.script({QStringLiteral("question"), QStringLiteral(".s"), QStringLiteral("Skip"), QStringLiteral("左"),
                 QStringLiteral("Skip"), QStringLiteral("右"), QStringLiteral("-"), QStringLiteral(".k")});
    startStory();
    ASSERT_TRUE(form->Label1->isHidden());
    form->NewGame_Click();
    EXPECT_TRUE(form->Label1->isHidden());
    EXPECT_FALSE(form->lblSel[0]->isHidden());
    EXPECT_TRUE(form->txtTell->isHidden());
    // The new game appends, so "question" appears twice.
    EXPECT_EQ(page(), QStringLiteral("question\r\nquestion\r\n"));
}

// Whichever reader meets the error, and however deep in its reading, the box comes up
// with the script still open; then the script is closed and the program ends.
TEST_F(Paging, AnErrorInTheMiddleOfAReadClosesTheScriptAfterTheBox) {
    // The end list, scene list and slot 1 let the load and the scene replay reach the script at
    // all.
    game.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
    game.write("Scenelist.dat", "1\r\none\r\n");
    game.write("save1.dat", " 3 \r\n");
    game.picture("data/001.jpg", QColor(0, 0, 200));
    // Builds a run that restarts, goes to the title and clicks one or two title buttons through
    // member pointers.
    auto fromTitle = [this](void (MainForm::*first)(), void (MainForm::*second)()) {
        return [this, first, second] {
            start();
            toTitle();
            (form.get()->*first)();
            if (second) (form.get()->*second)();
        };
    };
    // Each case has its reader meet an error at a different point: at the story start, inside a
    // page read, inside a choice block, after a jump, after a load and in a scene replay.
    struct Case {
        const char* reader;
        std::initializer_list<QString> script;
        std::function<void()> run;
    } cases[] = {
        {"story start", {".c 1", ".z", ".c 14"}, [this] { startStory(); }},
        {"page read", {"one", ".k", ".c 1", ".z", ".c 14"}, [this] { startStory(); form->imgAhead_Click(); }},
        {"choice block", {"q", ".s", "Skip", "a"}, [this] { startStory(); }},
        {"jump from a choice",
         {"q", ".s", "*there", "a", "Skip", "b", "-", ".k", ".*there", ".c 1", ".c abc"},
         [this] { startStory(); form->lblSel_Click(0); }},
        {"load", {"one", ".k", ".p 3", "resumed", ".z", ".f 9"},
         fromTitle(&MainForm::LoadGameImage_Click, &MainForm::NewGameImage_Click)},
        {"scene replay", {".h 1", ".c 1", ".h x"}, fromTitle(&MainForm::SceneImage_Click, &MainForm::MusicPlay_Click)},
    };
    for (const Case& c : cases) {
        game.script(c.script);
        std::optional<bool> openWhileBoxIsUp;
        // The hook runs while the box is up and records whether the script is still open at that
        // moment.
        media.whileMessageBoxIsUp = [&] { openWhileBoxIsUp = form->ScenarioFile.has_value(); };
        c.run();
        EXPECT_EQ(media.only("msgbox").size(), 1) << c.reader;
        EXPECT_EQ(openWhileBoxIsUp, true) << c.reader;
        EXPECT_FALSE(form->ScenarioFile) << c.reader;
        EXPECT_EQ(media.requests.last(), QStringLiteral("end")) << c.reader;
        EXPECT_TRUE(form->Ended) << c.reader;
    }
}

TEST_F(Paging, BadBytesAndOddFilesNeverStopTheGame) {
    // The cases are malformed bytes, an empty file, no final line end, lone LF and CR as line
    // ends, and a 10 MiB line, which must come out cut to 4096 characters.
    struct Case {
        std::string bytes;
        QString page;
    } cases[] = {
        {"\x82\r\n\xff\xfe\r\n.k\r\n", QString(QChar(0xFFFD)) + "\r\n" + QChar(0xF8F3) + QChar(0xF8F2) + "\r\n"},
        {"", QString()},
        {"no final line end", QStringLiteral("no final line end\r\n")},
        {"lone\nLF\rCR\r\n.k", QStringLiteral("lone\r\nLF\r\nCR\r\n")},
        // A line far longer than a page can show is kept cut.
        {std::string(10 * 1024 * 1024, 'a') + "\r\n.k\r\n", QString(4096, QLatin1Char('a')) + "\r\n"},
    };
    for (const Case& c : cases) {
        game.write("datafile", c.bytes);
        media.requests.clear();
        startStory();
        EXPECT_FALSE(media.ended);
        EXPECT_EQ(form->PageText, c.page);
        // A further click on each odd file must not end the program either.
        form->imgAhead_Click();
        EXPECT_FALSE(media.ended);
    }
}

TEST_F(Paging, AMillionContinuingCommandsReadThroughWithoutDeepCalls) {
    std::string bytes;
    bytes.reserve(5'000'100);
    // A million continuing commands come before the only text. Reading has to step through them
    // without one call per command, or the call stack would run out before "the end" is reached.
    for (int i = 0; i < 1'000'000; ++i) bytes += ".z\r\n";
    bytes += "the end\r\n.k\r\n";
    game.write("datafile", bytes);
    startStory();
    EXPECT_EQ(page(), QStringLiteral("the end\r\n"));
}

}  // namespace
}  // namespace tess::test
