// SPDX-License-Identifier: GPL-3.0-or-later
#include "extras/room_list.h"

#include "platform/cp932.h"
#include "platform/seq_file.h"

#include <algorithm>

namespace tess {

RoomList parseRoomList(const std::string& bytes) {
    RoomList list;
    FreeFormatReader in(bytes);
    const auto declared = in.readNumber();
    if (!declared || *declared < 1) {
        list.problem = RoomList::Problem::BadCount;
        return list;
    }
    // A title is text whatever it looks like ("007", "#TRUE#"): a room names files and
    // scenes by it, never counts with it.
    const int wanted = static_cast<int>(std::min<long long>(*declared, kRoomListSlots));
    while (list.count < wanted) {
        const auto field = in.readField();
        if (!field) break;
        list.titles[++list.count] = decodeCp932(*field);
    }
    if (list.count == 0) list.problem = RoomList::Problem::NoTitles;
    return list;
}

}  // namespace tess
