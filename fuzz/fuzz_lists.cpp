// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a fuzzed list file of the music, movie or scene room.
#include "extras/room_list.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tess::RoomList list = tess::parseRoomList(std::string(reinterpret_cast<const char*>(data), size));
    if (list.count < 0 || list.count > 10) __builtin_trap();
    return 0;
}
