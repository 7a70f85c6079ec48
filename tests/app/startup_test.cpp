// SPDX-License-Identifier: GPL-3.0-or-later
// Program start, the startup ticks and the screens ModeSelect lays out.
#include "support/form_fixture.h"

#include <QAction>
#include <QMenu>
#include <QCoreApplication>
#include <QPaintEvent>

namespace tess::test {
namespace {

// Gives every Startup test a game folder whose title pictures are each one plain colour, so a test
// can tell which file is on screen by sampling a single pixel with near().
class Startup : public FormTest {
protected:
    void SetUp() override {
        game.picture("Data/題字.jpg", QColor(200, 0, 0));
        game.picture("Data/お断り.bmp", QColor(0, 200, 0));
        game.picture("Data/題名.jpg", QColor(0, 0, 200));
        // The small button pictures are made at 211 x 26, which is the picture buttonColour
        // samples in the middle of.
        game.picture("Data/cgagain.bmp", QColor(250, 250, 0), {211, 26});
        game.picture("Data/sceneagain.bmp", QColor(0, 250, 250), {211, 26});
        game.picture("Data/hatena.bmp", QColor(90, 90, 90), {211, 26});
        game.picture("Data/NewGame.bmp", QColor(10, 200, 10), {211, 26});
    }
    // Samples (100, 13), inside a 211 x 26 picture, so the colour shows which button file is
    // loaded.
    static QColor buttonColour(const ImageButton* b) { return b->picture().pixelColor(100, 13); }
    // The exact open request the title music is expected to send, built from the folder prefix
    // with the backslash path the game uses.
    QString titleTheme() const {
        return QStringLiteral("mci Open \"") + folder->prefix() + QStringLiteral("\\midi\\Talmoのテーマ.mid\" alias MIDI1");
    }
};

TEST_F(Startup, FormLoadReadsSettingsAndShowsTheFirstPicture) {
    // Three flags, one per line with spaces and CRLF, in the order SE, voice, BGM; the 2 for voice
    // ticks neither the On nor the Off item.
    game.write("state.dat", " 1 \r\n 2 \r\n 0 \r\n");
    start();
    EXPECT_EQ(form->SEFlag, 1);
    EXPECT_EQ(form->VoiceFlag, 2);
    EXPECT_EQ(form->BGMFlag, 0);
    EXPECT_TRUE(form->SEOn->isChecked());
    EXPECT_FALSE(form->SEOff->isChecked());
    EXPECT_FALSE(form->VoiceOn->isChecked());  // 2 ticks neither
    EXPECT_FALSE(form->VoiceOff->isChecked());
    EXPECT_FALSE(form->BgmOn->isChecked());
    EXPECT_TRUE(form->BgmOff->isChecked());
    EXPECT_FALSE(form->SystemMenu->isEnabled());
    EXPECT_TRUE(near(shown(), QColor(200, 0, 0)));
    EXPECT_TRUE(form->TitleMode);
    EXPECT_TRUE(form->SplashRunning);
    EXPECT_EQ(form->SceneMarker, 1);
    EXPECT_TRUE(media.requests.isEmpty());
}

// The title's pictures, the small buttons' pictures, the controls' own pointers and the
// window's icon are not made before the window is first on screen (they cost its first
// paint and nothing shows them yet), but once it is idle after that paint; the title
// shows them either way.
TEST_F(Startup, TheTitlePicturesAreReadAfterTheFirstPaint) {
    start();
    EXPECT_FALSE(form->testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_TRUE(form->Master[0].isNull());
    EXPECT_TRUE(form->NewGameImage->picture().isNull());
    EXPECT_TRUE(form->imgAhead->picture().isNull());
    EXPECT_NE(form->lblSel[0]->cursor().shape(), Qt::BitmapCursor);
    // Sending the paint straight to Picture1 acts as the first paint; Master is still empty right
    // after it, because the loading only runs once the loop is idle.
    QPaintEvent paint(form->Picture1->rect());
    QCoreApplication::sendEvent(form->Picture1, &paint);
    EXPECT_TRUE(form->Master[0].isNull());
    // Two turns of the event loop let the work queued after the paint run.
    for (int turn = 0; turn < 2; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(form->testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_TRUE(near(form->Master[0].pixelColor(320, 240), QColor(0, 0, 200)));
    EXPECT_TRUE(near(buttonColour(form->NewGameImage), QColor(10, 200, 10)));
    EXPECT_TRUE(near(buttonColour(form->CGImage), QColor(90, 90, 90)));
    EXPECT_FALSE(form->EndImage->picture().isNull());  // our own design: the game has no End.bmp
    // Each of these buttons' pictures must match the widget's own size.
    for (ImageButton* b : {form->imgSel[0], form->imgSel[1], form->imgAhead, form->CGGo, form->CGBack,
                           form->MusicPlay, form->MusicGo, form->MusicBack, form->MusicStop, form->SystemBack})
        EXPECT_EQ(b->picture().size(), b->size());
    const std::vector<QWidget*> ownPointer{form->imgAhead, form->imgSel[0], form->imgSel[1], form->lblSel[0],
                                           form->lblSel[1]};
    for (QWidget* w : ownPointer) EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
    toTitle();
    EXPECT_TRUE(near(shown(), QColor(0, 0, 200)));
}

TEST_F(Startup, MissingOrDamagedSettingsTurnAllSoundOn) {
    // Four damaged files: empty, only the first line, a value out of range (999), and text that is
    // no number; each falls back to all three flags on, so their sum is 3.
    for (const char* bytes : {"", " 1 \r\n", " 1 \r\n 999 \r\n 0 \r\n", "x"}) {
        game.write("state.dat", bytes);
        start();
        EXPECT_EQ(form->SEFlag + form->VoiceFlag + form->BGMFlag, 3) << bytes;
        EXPECT_TRUE(form->BgmOn->isChecked());
    }
    // Then the same with no settings file at all.
    std::filesystem::remove(game.path() / "state.dat");
    start();
    EXPECT_EQ(form->SEFlag + form->VoiceFlag + form->BGMFlag, 3);
}

TEST_F(Startup, NoticeAtTheFirstTickTitleAtTheThird) {
    // A count of 4, then one flag per line; the checks below read the first flag as CG (1,
    // unlocked at once), the second as Scene (2, unlocked only on later returns) and the third as
    // Music (0, locked).
    game.write("endlist.dat", "4\r\n1\r\n2\r\n0\r\n0\r\n");
    start();
    // The first tick of the start-up timer shows the notice picture and text, with the title
    // buttons still hidden.
    form->Timer2_Timer();
    EXPECT_TRUE(form->Label1->text().startsWith(QStringLiteral("どうぞ、心行くまでTessaroonをお楽しみください。")));
    EXPECT_TRUE(form->Label1->text().endsWith(QString(40, QChar(0x3000)) + QStringLiteral("Plumewick")));
    EXPECT_TRUE(near(shown(), QColor(0, 200, 0)));
    EXPECT_FALSE(form->NewGameImage->isVisible());

    form->Timer2_Timer();  // the second tick changes nothing
    EXPECT_TRUE(near(shown(), QColor(0, 200, 0)));
    EXPECT_TRUE(media.requests.isEmpty());

    form->Timer2_Timer();
    // The third tick ends the splash: the caption line is 56 ideographic spaces followed by the
    // name.
    EXPECT_EQ(form->Label1->text(), QString(56, QChar(0x3000)) + QStringLiteral("Tessaroon"));
    EXPECT_FALSE(form->SplashRunning);
    EXPECT_EQ(form->SplashStep, 0);
    // All seven title buttons are shown and can be clicked.
    for (ImageButton* b : {form->NewGameImage, form->LoadGameImage, form->CGImage, form->SceneImage,
                           form->MusicImage, form->AnimeImage, form->EndImage}) {
        EXPECT_FALSE(b->isHidden());
        EXPECT_TRUE(b->isEnabled());
    }
    EXPECT_FALSE(form->SystemMenu->isEnabled());
    // The title shows the off-screen buffer's picture, read from the game's title file.
    EXPECT_TRUE(near(shown(), QColor(0, 0, 200)));
    // Only a flag of exactly 1 unlocks on the first title.
    EXPECT_TRUE(near(buttonColour(form->CGImage), QColor(250, 250, 0)));
    EXPECT_TRUE(near(buttonColour(form->SceneImage), QColor(90, 90, 90)));
    EXPECT_EQ(form->CGCount, 250);  // no cgmode.dat: a full record
    // Exactly two requests: open the title theme, then play it from the start with notify.
    EXPECT_EQ(media.requests, (QStringList{titleTheme(), QStringLiteral("mci Play MIDI1 from 0 notify")}));
    EXPECT_TRUE(form->MidiOpen);

    media.requests.clear();
    // A further tick after the splash has ended sends nothing.
    form->Timer2_Timer();
    EXPECT_TRUE(media.requests.isEmpty());
    EXPECT_FALSE(form->SplashRunning);
}

TEST_F(Startup, TitleLayoutOnLaterReturns) {
    game.write("endlist.dat", "4\r\n1\r\n2\r\n0\r\n0\r\n");
    start();
    toTitle();
    media.requests.clear();
    // Both flags are set so the check shows that ModeSelect picks the title layout when TitleMode
    // is on.
    form->GameMode = true;
    form->TitleMode = true;  // title wins over any other flag
    form->ModeSelect();
    EXPECT_TRUE(form->SystemMenu->isEnabled());
    EXPECT_TRUE(form->Label1->text().startsWith(QStringLiteral("お知らせ：現在、Lindenfrostを鋭意製作中！")));
    EXPECT_TRUE(form->Label1->text().endsWith(QString(61, QChar(0x3000)) + QStringLiteral("Plumewick")));
    EXPECT_TRUE(near(buttonColour(form->CGImage), QColor(250, 250, 0)));
    EXPECT_TRUE(near(buttonColour(form->SceneImage), QColor(0, 250, 250)));  // 2 is not 0: unlocked look
    EXPECT_TRUE(near(buttonColour(form->MusicImage), QColor(90, 90, 90)));   // 0: the game's hatena
    EXPECT_TRUE(near(buttonColour(form->NewGameImage), QColor(10, 200, 10)));
    EXPECT_FALSE(form->Label2->isVisible());
    EXPECT_FALSE(form->Shape1->isVisible());
    EXPECT_TRUE(form->SystemBack->isHidden());
    // StartTitleMusic without a stop first.
    EXPECT_EQ(media.requests, (QStringList{titleTheme(), QStringLiteral("mci Play MIDI1 from 0 notify")}));
}

TEST_F(Startup, LoadMenuAndNoModeAtAll) {
    // The slot pictures load1 to load6 get reds from 40 to 240, so NewGameImage showing 40 means
    // slot 1 and AnimeImage showing 240 means slot 6; back.bmp is black for EndImage.
    for (int n = 1; n <= 6; ++n) game.picture("Data/load" + std::to_string(n) + ".bmp", QColor(n * 40, 0, 0), {211, 26});
    game.picture("Data/back.bmp", QColor(0, 0, 0), {211, 26});
    start();
    toTitle();
    form->LoadGameImage_Click();
    EXPECT_TRUE(form->LoadMode);
    EXPECT_FALSE(form->TitleMode);
    EXPECT_TRUE(near(buttonColour(form->NewGameImage), QColor(40, 0, 0)));
    EXPECT_TRUE(near(buttonColour(form->AnimeImage), QColor(240, 0, 0)));
    EXPECT_TRUE(near(buttonColour(form->EndImage), QColor(0, 0, 0)));
    EXPECT_TRUE(form->AnimeImage->isEnabled());  // the slots stay clickable, locked or not

    // With no flag on nothing changes.
    form->LoadMode = false;
    // Clearing the requests and setting a known text first lets the test see that ModeSelect
    // touches neither.
    media.requests.clear();
    form->Label1->setText(QStringLiteral("unchanged"));
    form->ModeSelect();
    EXPECT_EQ(form->Label1->text(), QStringLiteral("unchanged"));
    EXPECT_TRUE(media.requests.isEmpty());
}

TEST_F(Startup, MissingPicturesLeaveTheScreenAsItWas) {
    // With the whole Data folder gone, the ticks must keep the last picture rather than blank it,
    // and the buttons fall back to the built-in design.
    std::filesystem::remove_all(game.path() / "Data");
    start();
    const QImage before = form->Picture1->image();
    form->Timer2_Timer();
    EXPECT_EQ(form->Picture1->image(), before);
    form->Timer2_Timer();
    form->Timer2_Timer();
    EXPECT_FALSE(form->NewGameImage->picture().isNull());  // our own design picture
    EXPECT_FALSE(form->Picture1->image().isNull());
}

}  // namespace
}  // namespace tess::test
