// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lists of the music, movie and scene rooms ("list.dat", "animelist.dat",
// "Scenelist.dat"): a count from 1 to 10, then that many titles, read as free-format
// fields (quoted or not, separated by commas or line ends) in Shift-JIS.

#include <QString>
#include <array>
#include <string>

namespace tess {

constexpr int kRoomListSlots = 10;

struct RoomList {
    enum class Problem {
        None,      // every title the count promised was read
        BadCount,  // the first field is not a whole number from 1 up: nothing is offered
        NoTitles,  // a good count but not one title after it
    };
    Problem problem = Problem::None;
    // Entries the room can offer: the titles actually read, never more than the ten slots.
    // Fewer than the file's count when the file ends early; a count above ten offers ten.
    int count = 0;
    std::array<QString, kRoomListSlots + 1> titles;  // 1..count; titles are kept as written
};

RoomList parseRoomList(const std::string& bytes);

}  // namespace tess
