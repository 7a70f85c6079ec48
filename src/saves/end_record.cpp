// SPDX-License-Identifier: GPL-3.0-or-later
#include "saves/end_record.h"

#include "platform/seq_file.h"

#include <algorithm>

namespace tess {

std::optional<EndRecord> parseEndRecord(const std::string& bytes) {
    FreeFormatReader in(bytes);
    const auto count = in.readNumber();
    // The count must fit a uint8_t (0..255), or the whole record is rejected.
    if (!count || *count < 0 || *count > 255) return std::nullopt;
    EndRecord r;
    r.count = static_cast<uint8_t>(*count);
    // At most four flags are read: count 7 reads flags 1..4, count 2 only flags 1 and 2.
    const int wanted = std::min<int>(r.count, kEndings);
    for (int j = 1; j <= wanted; ++j) {
        const auto v = in.readNumber();
        if (!v || *v < 0 || *v > 255) break;  // the rest stays locked
        r.flags[j] = static_cast<uint8_t>(*v);
        // Only flags 1..flagsRead were actually read; later ones stay zero.
        r.flagsRead = j;
    }
    return r;
}

std::string formatEndRecord(uint8_t count, const std::array<uint8_t, kEndings + 1>& flags) {
    std::string out = std::to_string(count) + "\r\n";
    // Stores as many flags as parseEndRecord will read back for this count.
    const int stored = std::min<int>(count, kEndings);
    for (int j = 1; j <= stored; ++j) out += std::to_string(flags[j]) + "\r\n";
    return out;
}

}  // namespace tess
