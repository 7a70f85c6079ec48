// SPDX-License-Identifier: GPL-3.0-or-later
// Program start, the startup sequence and the first title screen.
#include "app/main_form.h"

#include <QAction>
#include <QMenu>

namespace tess {

namespace {

// Forty ideographic spaces (U+3000) separate the message from the name inside the same label.
const QString kBeforeTitleNotice = QStringLiteral("どうぞ、心行くまでTessaroonをお楽しみください。") +
                                   QString(40, QChar(0x3000)) + QStringLiteral("Plumewick");
// Fifty-six ideographic spaces come before the title within the label.
const QString kFirstTitleText = QString(56, QChar(0x3000)) + QStringLiteral("Tessaroon");

}  // namespace

// Resets the splash state and shows the first picture. Settings are read with the system menu
// disabled, and only then do both timers start. Timer2_Timer runs the splash only while TitleMode
// and SplashRunning are both true.
void MainForm::Form_Load() {
    EffectKind = 0;
    SceneMarker = 1;
    SplashStep = 0;
    MidiOpen = false;
    showPictureFile(QStringLiteral("\\Data\\題字.jpg"));
    SystemMenu->setEnabled(false);
    ReadSettings();
    ShowSettingChecks();
    TitleMode = true;
    SplashRunning = true;
    Timer1.start();
    Timer2.start();
}

void MainForm::Timer2_Timer() {
    if (!TitleMode || !SplashRunning) return;
    // Each tick advances one step: step 1 shows the notice, step 2 changes nothing and is a
    // one-tick pause, and step 3 builds the title. Clearing SplashRunning there makes later ticks
    // return early, so the title is set up only once.
    ++SplashStep;
    if (SplashStep == 1) {
        Label1->setText(kBeforeTitleNotice);
        showPictureFile(QStringLiteral("\\Data\\お断り.bmp"));
    } else if (SplashStep == 3) {
        loadDesignPictures();
        Label1->setText(kFirstTitleText);
        showPictureFile(QStringLiteral("\\Data\\題名.jpg"));
        SplashStep = 0;
        SceneMarker = 1;
        SplashRunning = false;
        for (ImageButton* b : {NewGameImage, LoadGameImage, CGImage, AnimeImage, SceneImage, MusicImage, EndImage})
            b->setShown(true);
        SystemMenu->setEnabled(false);
        // The title shows the off-screen buffer's picture; the palette hand-over of the
        // original has nothing to do on a true-colour display.
        Picture1->setPicture(Master[0]);
        Picture1->refresh();
        EffectStep = 0;
        ReadCGRecord();
        ReadEndRecord();
        // Entry 0 is unused, so indexes 1 to 4 match EndFlag. For example, EndFlag[2] == 1 gives
        // SceneImage the picture sceneagain.bmp.
        const std::array<std::pair<ImageButton*, QString>, 5> unlocked{{
            {nullptr, {}},
            {CGImage, QStringLiteral("\\Data\\cgagain.bmp")},
            {SceneImage, QStringLiteral("\\Data\\sceneagain.bmp")},
            {MusicImage, QStringLiteral("\\Data\\music.bmp")},
            {AnimeImage, QStringLiteral("\\Data\\anime.bmp")},
        }};
        for (int i = 1; i <= 4; ++i)
            if (EndFlag[i] == 1) setButtonPictureFile(unlocked[i].first, unlocked[i].second);
        // Whatever is playing is stopped before the title track is opened.
        StopMusic();
        StartTitleMusic();
    }
}

// MidiOpen is set before the MCI commands are sent, whatever they return. The file is opened under
// the alias MIDI1 and then played from its start with notify.
void MainForm::StartTitleMusic() {
    TrackTitle = QStringLiteral("Talmoのテーマ");
    MidiOpen = true;
    MciSend(QStringLiteral("Open \"") + fullName(QStringLiteral("midi\\") + TrackTitle + QStringLiteral(".mid")) +
            QStringLiteral("\" alias MIDI1"));
    MciSend(QStringLiteral("Play MIDI1 from 0 notify"));
}

}  // namespace tess
