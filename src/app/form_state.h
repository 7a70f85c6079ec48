// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state every screen of the main window shares, one member per module variable.
// Arrays keep the game's own index ranges: element 0 of a 1-based array is unused.

#include "platform/seq_file.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace tess {

struct FormState {
    // Sound settings; a setting is on only when it holds exactly 1.
    uint8_t SEFlag = 0;
    uint8_t VoiceFlag = 0;
    uint8_t BGMFlag = 0;

    // Extras unlock flags, 1..4: gallery, scene replay, music room, movie room.
    uint8_t EndCount = 0;
    std::array<uint8_t, 5> EndFlag{};

    // Gallery.
    uint8_t CGSelected = 0;
    uint8_t CGColumn = 0;
    uint8_t CGPageStart = 0;
    bool CGFullView = false;
    int16_t MouseX = 0, MouseY = 0, HoverCol = 0, HoverRow = 0;

    // Record of pictures seen, 1..250.
    std::array<bool, 251> CGSeen{};
    int16_t CGCount = 0;

    // List rooms, titles 1..10.
    int16_t MusicCount = 0;
    std::array<QString, 11> MusicTitles;
    uint8_t MusicPage = 0;
    int16_t SceneCount = 0;
    std::array<QString, 11> SceneTitles;
    uint8_t SceneMarker = 0;
    int16_t SceneIndex = 0;
    int16_t AnimeCount = 0;
    std::array<QString, 11> AnimeTitles;
    uint8_t AnimePage = 0;

    // Transitions.
    uint8_t EffectKind = 0;
    uint8_t EffectStep = 0;

    // Startup sequence and title theme.
    int16_t SplashStep = 0;
    bool SplashRunning = false;
    QString TrackTitle;

    // Story.
    std::optional<LineReader> ScenarioFile;  // open from a story start to its end
    std::array<QString, 2> ChoiceTarget;
    bool MidiOpen = false;
    bool Loading = false;
    int16_t SavePoint = 0;

    // Mode flags, tested by ModeSelect in this order: Title, Game, Load, CG, Music, Scene, Anime.
    bool TitleMode = false;
    bool GameMode = false;
    bool LoadMode = false;
    bool CGMode = false;
    bool MusicMode = false;
    bool SceneMode = false;
    bool AnimeMode = false;
};

}  // namespace tess
