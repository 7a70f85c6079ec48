// SPDX-License-Identifier: GPL-3.0-or-later
// The music room, the movie room and the scene room: one title at a time in the text
// window, stepped through and played with the bottom row of buttons.
#include "app/main_form.h"
#include "extras/room_list.h"
#include "platform/seq_file.h"

namespace tess {

QString MainForm::readRoomList(const QString& file, int16_t& count, std::array<QString, 11>& titles) {
    // A room opens whatever its list holds, so the player can always get back out; when
    // there is nothing to offer, the text window says which file is at fault.
    count = 0;
    const auto path = folder_.find(file);
    if (!path) return tr("%1 が見つかりません。").arg(file);
    const auto bytes = readRecordBytes(*path);
    if (!bytes) return tr("%1 を読み込めません。").arg(file);
    const RoomList list = parseRoomList(*bytes);
    switch (list.problem) {
    case RoomList::Problem::BadCount:
        return tr("%1 の1行目に1から10までの件数がありません。").arg(file);
    case RoomList::Problem::NoTitles:
        return tr("%1 に題名がありません。").arg(file);
    case RoomList::Problem::None:
        break;
    }
    // Slots past what was read keep what an earlier visit left; the buttons never reach them.
    count = static_cast<int16_t>(list.count);
    for (int i = 1; i <= list.count; ++i) titles[i] = list.titles[i];
    return titles[1];
}

void MainForm::MusicImage_Click() {
    if (LoadMode) return LoadSlot(5);
    if (EndFlag[3] != 1) return showLocked();
    CGMode = SceneMode = LoadMode = TitleMode = GameMode = false;
    MusicMode = true;
    ModeSelect();
    // The title theme plays on in the room until a piece is played or stopped.
    StopWave();
    Label1->setText(readRoomList(QStringLiteral("list.dat"), MusicCount, MusicTitles));
    MusicPage = 1;
}

void MainForm::SceneImage_Click() {
    if (LoadMode) return LoadSlot(4);
    if (EndFlag[2] != 1) return showLocked();
    CGMode = MusicMode = LoadMode = TitleMode = GameMode = false;
    SceneMode = true;
    ModeSelect();
    Label1->setText(readRoomList(QStringLiteral("Scenelist.dat"), SceneCount, SceneTitles));
    SceneIndex = 1;
    SceneMarker = 1;
}

void MainForm::AnimeImage_Click() {
    if (LoadMode) return LoadSlot(6);
    if (EndFlag[4] != 1) return showLocked();
    CGMode = SceneMode = MusicMode = LoadMode = TitleMode = GameMode = false;
    AnimeMode = true;
    ModeSelect();
    StopWave();
    Label1->setText(readRoomList(QStringLiteral("animelist.dat"), AnimeCount, AnimeTitles));
    AnimePage = 1;
}

void MainForm::MusicGo_Click() {
    if (AnimeMode && AnimePage < AnimeCount) {
        ++AnimePage;
        Label1->setText(AnimeTitles[AnimePage]);
    }
    if (MusicMode && MusicPage < MusicCount) {
        ++MusicPage;
        Label1->setText(MusicTitles[MusicPage]);
    }
    if (SceneMode && SceneIndex < SceneCount) {
        SceneMarker += 2;
        ++SceneIndex;
        Label1->setText(SceneTitles[SceneIndex]);
    }
}

void MainForm::MusicBack_Click() {
    if (AnimeMode && AnimePage > 1 && AnimePage <= AnimeCount) {
        --AnimePage;
        Label1->setText(AnimeTitles[AnimePage]);
    }
    if (MusicMode && MusicPage > 1 && MusicPage <= MusicCount) {
        --MusicPage;
        Label1->setText(MusicTitles[MusicPage]);
    }
    if (SceneMode && SceneIndex > 1 && SceneIndex <= SceneCount) {
        SceneMarker -= 2;
        --SceneIndex;
        Label1->setText(SceneTitles[SceneIndex]);
    }
}

void MainForm::MusicPlay_Click() {
    // A room whose list offered nothing has nothing to play.
    if (AnimeMode && AnimePage <= AnimeCount)
        PlayMovieFile(fullName(QStringLiteral("avi\\") + AnimeTitles[AnimePage] + QStringLiteral(".AVI")));
    if (MusicMode && MusicPage <= MusicCount)
        SoundBGMLoop(QStringLiteral("midi\\") + MusicTitles[MusicPage] + QStringLiteral(".mid"));
    if (SceneMode && SceneIndex <= SceneCount) StartSceneReplay();
}

void MainForm::MusicStop_Click() {
    if (AnimeMode) media_.movieCommand(QStringLiteral("Stop"));
    if (MusicMode) StopMusic();
}

}  // namespace tess
