// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte format of "endlist.dat": the count, then one flag per extras room, every line
// ending in CR LF.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tess {

constexpr int kEndings = 4;

struct EndRecord {
    uint8_t count = 0;
    std::array<uint8_t, kEndings + 1> flags{};  // 1..4
    int flagsRead = 0;
};

// Reads as far as the record is valid; a missing or unreadable count gives nothing.
std::optional<EndRecord> parseEndRecord(const std::string& bytes);
// The record rewritten with its own count; flags beyond the four rooms are not stored.
std::string formatEndRecord(uint8_t count, const std::array<uint8_t, kEndings + 1>& flags);

}  // namespace tess
