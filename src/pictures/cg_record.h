// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte format of "cgmode.dat": the count, then one "#TRUE#" or "#FALSE#" per
// picture, every line ending in CR LF.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tess {

constexpr int kCGPictures = 250;

struct CGRecord {
    int16_t count = 0;
    // Entries read, 1..250; only the first `entriesRead` came from the file.
    std::array<bool, kCGPictures + 1> seen{};
    int entriesRead = 0;
};

// Reads as far as the record is valid. A missing or unreadable count gives nothing.
std::optional<CGRecord> parseCGRecord(const std::string& bytes);
// The record rewritten with its own count; entries beyond the 250 pictures are not stored.
std::string formatCGRecord(int16_t count, const std::array<bool, kCGPictures + 1>& seen);

}  // namespace tess
