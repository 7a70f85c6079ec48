// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two versions of each record and save slot, in the player's own formats, for the kill
// test and its child.

#include "pictures/cg_record.h"
#include "platform/seq_file.h"
#include "saves/end_record.h"
#include "sound/settings_file.h"

#include <array>
#include <string>
#include <vector>

namespace tess::test {

// A record's file name and its two whole contents; after each kill the file must equal exactly one
// of them.
struct RecordVersions {
    std::string name;
    std::array<std::string, 2> versions;
};

inline const std::vector<RecordVersions>& recordVersions() {
    // The lists are built once, on first call, so each caller in the same process gets the same
    // bytes.
    static const std::vector<RecordVersions> all = [] {
        std::vector<RecordVersions> v;
        // Both arrays are indexed from 1 to kCGPictures, with slot 0 unused. few marks pictures 1
        // to 30; many marks every picture whose number is not a multiple of 3.
        std::array<bool, kCGPictures + 1> few{}, many{};
        for (int i = 1; i <= 30; ++i) few[i] = true;
        for (int i = 1; i <= kCGPictures; ++i) many[i] = i % 3 != 0;
        v.push_back({"cgmode.dat", {formatCGRecord(250, few), formatCGRecord(250, many)}});
        v.push_back({"endlist.dat", {formatEndRecord(4, {0, 1, 0, 0, 0}), formatEndRecord(4, {0, 1, 1, 1, 1})}});
        v.push_back({"state.dat", {formatSettings({1, 1, 1}), formatSettings({0, 1, 0})}});
        // The six save slots hold printForm(slot) or printForm(-1000 * slot - 7), each followed by
        // CRLF. For slot 2 that gives 2 and -2007.
        for (int slot = 1; slot <= 6; ++slot)
            v.push_back({"save" + std::to_string(slot) + ".dat",
                         {printForm(slot) + "\r\n", printForm(-1000 * slot - 7) + "\r\n"}});
        return v;
    }();
    return all;
}

}  // namespace tess::test
