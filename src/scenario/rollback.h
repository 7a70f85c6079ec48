// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page of the story as it stood when the reader first saw it, small enough to keep a
// couple of hundred of: where the script was, what the text window, the choice and the
// story's variables held, whether movies loop, and how to bring back the picture area
// and the devices (by the files they came from, not their pixels). Captured and brought
// back in rollback.cpp.

#include "platform/media_state.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace tess {

// How the picture area came to show what it shows. A picture is held here only when
// the story began on one it did not load itself (the loading picture, the title).
struct PictureSource {
    QString assignedFile;  // the picture given to the area; empty: assignedHeld
    QImage assignedHeld;
    enum class Area : uint8_t { Assigned, Buffered, Held };
    Area area = Area::Assigned;  // what the area's image shows on top of it:
    QString areaFile;            // Buffered: a transition's finished picture from this file
    QImage areaHeld;             // Held: this image
};

struct PageState {
    std::uint64_t position = 0;  // in the script
    QString pageText;            // the page as read (CR LF kept)
    std::vector<std::uint64_t> pageLines;  // its lines, as the read record knows them
    std::vector<std::uint64_t> lineOffsets;  // where they start in the script
    QString shownText;           // what the text window shows
    bool textShown = false;
    bool tellShown = false;
    bool aheadShown = false;
    bool choice = false;  // a choice's captions are on offer
    std::array<bool, 2> choiceButtons{};
    std::array<bool, 2> captionShown{};
    std::array<QString, 2> captions;
    std::array<std::uint64_t, 2> captionOffsets{};
    std::array<QString, 2> choiceTarget;
    int16_t savePoint = 0;
    bool midiOpen = false;
    bool loopMode = false;  // Timer3 runs: whatever movie stops is started again
    PictureSource picture;
    MediaState media;  // the music, the looping sound and the movie the devices held
    QString voice;     // the voice this page played
};

}  // namespace tess
