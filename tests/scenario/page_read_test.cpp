// Paging the script into the text window, starting a story and the error path.
#include "support/form_fixture.h"

#include <QAction>
#include <QMenu>

namespace tess::test {
namespace {

using Paging = FormTest;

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
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));

    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("二ページ目\r\n"));  // "." alone is a page end
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("三ページ目\r\n"));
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
    form->NewGame_Click();
    EXPECT_EQ(page(), QStringLiteral("つづき\r\nはじまり\r\n"));
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1"}));
    form->imgAhead_Click();
    EXPECT_EQ(page(), QStringLiteral("つづき\r\n"));
}

TEST_F(Paging, MissingScriptShowsTheFileErrorAndEnds) {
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

TEST_F(Paging, BadBytesAndOddFilesNeverStopTheGame) {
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
        form->imgAhead_Click();
        EXPECT_FALSE(media.ended);
    }
}

TEST_F(Paging, AMillionContinuingCommandsReadThroughWithoutDeepCalls) {
    std::string bytes;
    bytes.reserve(5'000'100);
    for (int i = 0; i < 1'000'000; ++i) bytes += ".z\r\n";
    bytes += "the end\r\n.k\r\n";
    game.write("datafile", bytes);
    startStory();
    EXPECT_EQ(page(), QStringLiteral("the end\r\n"));
}

}  // namespace
}  // namespace tess::test
