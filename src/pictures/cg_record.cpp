// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/cg_record.h"

#include "platform/seq_file.h"

#include <algorithm>

namespace tess {

std::optional<CGRecord> parseCGRecord(const std::string& bytes) {
    FreeFormatReader in(bytes);
    const auto count = in.readNumber();
    // A count outside the int16_t range gives nothing, just as a missing count does.
    if (!count || *count < -32768 || *count > 32767) return std::nullopt;
    CGRecord r;
    r.count = static_cast<int16_t>(*count);
    // Negative counts read no entries and counts above 250 read 250, while r.count keeps the value
    // as written.
    const int wanted = std::clamp<int>(r.count, 0, kCGPictures);
    for (int i = 1; i <= wanted; ++i) {
        const auto field = in.readField();
        // Reading stops at the first missing or unknown field, so entriesRead counts the unbroken
        // run of valid entries from 1.
        if (!field) break;
        if (*field == "#TRUE#") r.seen[i] = true;
        else if (*field == "#FALSE#") r.seen[i] = false;
        else break;  // the rest stays unseen
        r.entriesRead = i;
    }
    return r;
}

std::string formatCGRecord(int16_t count, const std::array<bool, kCGPictures + 1>& seen) {
    std::string out = std::to_string(count) + "\r\n";
    // Clamped as on reading, so what is written here reads back entry for entry.
    const int stored = std::clamp<int>(count, 0, kCGPictures);
    for (int i = 1; i <= stored; ++i) out += seen[i] ? "#TRUE#\r\n" : "#FALSE#\r\n";
    return out;
}

}  // namespace tess
