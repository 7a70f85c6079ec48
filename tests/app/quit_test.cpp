// SPDX-License-Identifier: GPL-3.0-or-later
// The three ways to quit, and the about box.
#include "about/about_box.h"
#include "support/form_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tess::test {
namespace {

using Quit = FormTest;

// Requests are cleared after reaching the title, so only what the close itself sends is compared:
// the wave is stopped first, then the title theme is stopped and its alias closed, and "end" comes
// last.
TEST_F(Quit, CloseBoxStopsAllSoundThenEnds) {
    start();
    toTitle();
    media.requests.clear();
    form->close();
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Stop MIDI1", "mci Close MIDI1", "end"}));
    EXPECT_TRUE(form->Ended);
}

// Without toTitle no theme has been played, so the close sends no MIDI stop or close, only the
// wave stop before "end".
TEST_F(Quit, CloseBoxBeforeAnyMusicOnlyStopsTheWave) {
    start();
    form->close();
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "end"}));
}

// Unlike the close box, the end menu sends "mci Close MIDI1" even when start() alone ran and no
// theme was played, and it skips the stop.
TEST_F(Quit, EndMenuClosesTheAliasWhetherOpenOrNot) {
    start();
    form->EndMenu_Click();
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Close MIDI1", "end"}));
    EXPECT_TRUE(form->Ended);
}

// On the load menu the end button only goes back: the title mode returns, nothing ends, and the
// title theme's play request is the last one sent.
TEST_F(Quit, EndButtonQuitsOnTheTitleAndGoesBackFromTheLoadMenu) {
    game.script({QStringLiteral("text"), QStringLiteral(".k")});
    start();
    toTitle();
    form->LoadGameImage_Click();
    media.requests.clear();
    form->EndImage_Click();
    EXPECT_TRUE(form->TitleMode);
    EXPECT_FALSE(form->LoadMode);
    EXPECT_FALSE(media.ended);
    EXPECT_EQ(media.requests.last(), QStringLiteral("mci Play MIDI1 from 0 notify"));  // the title theme again

    // The title is brought back by hand with a story still open, so the end button's quit must
    // also clear ScenarioFile.
    form->NewGameImage_Click();  // a story is open when the end button quits
    media.requests.clear();
    form->TitleMode = true;
    form->ModeSelect();
    media.requests.clear();
    form->EndImage_Click();
    EXPECT_EQ(media.requests, (QStringList{"wave (null) 1", "mci Close MIDI1", "end"}));
    EXPECT_FALSE(form->ScenarioFile);
}

// After the end, pointer clicks and menu actions send no media requests and start no game.
TEST_F(Quit, NothingIsHandledAfterTheEnd) {
    game.script({QStringLiteral("text"), QStringLiteral(".k")});
    start();
    toTitle();
    form->EndMenu_Click();
    media.requests.clear();
    QTest::mouseClick(form->NewGameImage, Qt::LeftButton);
    form->NewGame->trigger();
    form->SEOff->trigger();
    EXPECT_TRUE(media.requests.isEmpty());
    EXPECT_FALSE(form->GameMode);
}

TEST_F(Quit, AboutBoxIsOneModelessDialog) {
    start();
    form->show();
    form->VerData_Click();
    QPointer<AboutBox> box = form->frmAbout;
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isModal());
    form->VerData_Click();
    EXPECT_EQ(form->frmAbout, box);
    EXPECT_EQ(form->findChildren<AboutBox*>().size(), 1);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tessaroonのﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(box->lblVersion->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.0.22"));
    EXPECT_EQ(box->lblTitle->text(), QStringLiteral("Tessaroon"));
    EXPECT_EQ(box->size(), QSize(382, 268));
    EXPECT_TRUE(box->Label1->text().startsWith(QStringLiteral("製作：Plumewick　ボイス：")));
    EXPECT_TRUE(box->lblDescription->text().startsWith(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの説明：Plumewickの二作目のソフトです。")));
}

// Key_unknown marks the pass that clicks OK instead of pressing a key.
TEST_F(Quit, AboutBoxClosesWithOkEnterAndEscape) {
    start();
    form->show();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_unknown}) {
        form->VerData_Click();
        QPointer<AboutBox> box = form->frmAbout;
        ASSERT_TRUE(box);
        if (key == Qt::Key_unknown) QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        else QTest::keyClick(box, key);
        // Deferred deletes are delivered here, so a box freed through deleteLater has cleared its
        // QPointer before it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box) << key;
    }
    EXPECT_FALSE(media.ended);
}

}  // namespace
}  // namespace tess::test
