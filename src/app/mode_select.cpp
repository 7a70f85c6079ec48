// SPDX-License-Identifier: GPL-3.0-or-later
// The one procedure that lays the window out for the screen the mode flags choose.
#include "app/main_form.h"

#include <QAction>
#include <QMenu>

namespace tess {

namespace {

const QString kNotice = QStringLiteral("お知らせ：現在、Lindenfrostを鋭意製作中！発売を楽しみにおまちください。") +
                        QString(61, QChar(0x3000)) + QStringLiteral("Plumewick");

}  // namespace

// Lays out the screen chosen by the first set flag, checked in the order TitleMode, GameMode,
// LoadMode, CGMode, MusicMode, SceneMode, AnimeMode; with none set, only the design pictures are
// ensured, so whoever switches screens clears the other flags first, as EndImage_Click does.
void MainForm::ModeSelect() {
    // Makes sure the design pictures exist before any button picture below is set.
    loadDesignPictures();
    const std::array<ImageButton*, 7> titleButtons{NewGameImage, LoadGameImage, CGImage, SceneImage,
                                                   MusicImage,   AnimeImage,    EndImage};
    // Visibility and the enabled state always change together for these controls.
    auto hideAll = [](std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws) {
            w->setVisible(false);
            w->setEnabled(false);
        }
    };
    auto showAll = [](std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws) {
            w->setVisible(true);
            w->setEnabled(true);
        }
    };
    // Image buttons use their own setShown instead of the hide and show helpers.
    auto hideTitleButtons = [&] {
        for (ImageButton* b : titleButtons) b->setShown(false);
    };
    // The music room and the movie room share one layout.
    auto listRoomLayout = [&] {
        hideTitleButtons();
        showAll({MusicGo, MusicStop, MusicBack, MusicPlay, SystemBack});
        hideAll({CGGo, CGBack});
    };

    // Shape1 is only hidden here, not disabled, unlike the controls passed to the helpers.
    if (TitleMode) {
        Label2->setVisible(false);
        Label2->setEnabled(false);
        Shape1->setVisible(false);
        showPictureFile(QStringLiteral("\\Data\\題名.jpg"));
        showAll({Picture1});
        showAll({Label1});
        Label1->setText(kNotice);
        SystemMenu->setEnabled(true);
        // Pairs with targets by index, so the two arrays must stay in step: the sixth file,
        // End.bmp, goes to EndImage and the seventh to AnimeImage, which is not the order of
        // titleButtons.
        const std::array<QString, 7> files{
            QStringLiteral("\\Data\\NewGame.bmp"), QStringLiteral("\\Data\\loadGame.bmp"),
            QStringLiteral("\\Data\\cgagain.bmp"), QStringLiteral("\\Data\\sceneagain.bmp"),
            QStringLiteral("\\Data\\music.bmp"),   QStringLiteral("\\Data\\End.bmp"),
            QStringLiteral("\\Data\\anime.bmp")};
        const std::array<ImageButton*, 7> targets{NewGameImage, LoadGameImage, CGImage, SceneImage,
                                                  MusicImage,   EndImage,      AnimeImage};
        for (size_t i = 0; i < files.size(); ++i) setButtonPictureFile(targets[i], files[i]);
        NewGameImage->setShown(true);
        LoadGameImage->setShown(true);
        // Slot 0 is null so that index i matches EndFlag[i]; the loop runs 1 to 4 and never
        // reaches it.
        const std::array<ImageButton*, 5> extras{nullptr, CGImage, SceneImage, MusicImage, AnimeImage};
        for (int i = 1; i <= 4; ++i) {
            extras[i]->setShown(true);
            // A room whose ending flag is 0 still has its button shown, but hatena.bmp replaces
            // the picture set above; for example, EndFlag[3] == 0 shows MusicImage with
            // hatena.bmp.
            if (EndFlag[i] == 0) setButtonPictureFile(extras[i], QStringLiteral("\\Data\\hatena.bmp"));
        }
        EndImage->setShown(true);
        hideAll({SystemBack, CGGo, CGBack, MusicGo, MusicStop, MusicBack, MusicPlay});
        StartTitleMusic();
    } else if (GameMode) {
        SystemMenu->setEnabled(true);
        hideTitleButtons();
        hideAll({SystemBack, CGGo, CGBack, MusicGo, MusicStop, MusicBack, MusicPlay});
    } else if (LoadMode) {
        // The six title buttons become the save slots: n = 1 gives NewGameImage load1.bmp, and n =
        // 6 gives AnimeImage load6.bmp.
        const std::array<ImageButton*, 6> slotButtons{NewGameImage, LoadGameImage, CGImage, SceneImage, MusicImage, AnimeImage};
        for (int n = 1; n <= 6; ++n)
            setButtonPictureFile(slotButtons[n - 1], QStringLiteral("\\Data\\load%1.bmp").arg(n));
        // EndImage becomes the way back, which EndImage_Click turns into a return to the title
        // while LoadMode is set.
        setButtonPictureFile(EndImage, QStringLiteral("\\Data\\back.bmp"));
        hideAll({SystemBack, CGGo, CGBack});
    } else if (CGMode) {
        showAll({Label2});
        // The page counter reads CGPageStart and then the counter suffix, so a CGPageStart of 5
        // shows "5枚目".
        Label2->setText(QString::number(CGPageStart) + QStringLiteral("枚目"));
        hideTitleButtons();
        hideAll({Label1, lblSel[0], lblSel[1]});
        showAll({CGGo, CGBack, SystemBack});
    } else if (MusicMode) {
        listRoomLayout();
    } else if (SceneMode) {
        // Like the title, but with the list room's buttons and without MusicStop.
        Shape1->setVisible(false);
        showPictureFile(QStringLiteral("\\Data\\題名.jpg"));
        showAll({Picture1, Label1});
        hideTitleButtons();
        showAll({MusicGo, MusicBack, MusicPlay, SystemBack});
        hideAll({MusicStop, CGGo, CGBack});
    } else if (AnimeMode) {
        listRoomLayout();
    }
}

}  // namespace tess
