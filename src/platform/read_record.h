// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which pages of a game the reader has read, kept for the reader and never in the game
// folder. A page is known by where it stands in the script (the offset after the line
// it waits on), which is the same wherever the game is mounted.
//
// The file is a short header and then one 12-byte entry per page, appended as a page is
// read for the first time: reading a page costs a few bytes, never a rewrite. An entry
// carries a check, so one cut short by a kill is known and left out; the file is
// rewritten whole (atomically) only to drop such a remnant when it is opened.

#include <cstdint>
#include <filesystem>
#include <unordered_set>

namespace tess {

class ReadRecord {
public:
    // Kept in memory only (no data folder of the player's own).
    ReadRecord() = default;
    // Kept in `file`, read now; its folder is made when the first page is added.
    explicit ReadRecord(std::filesystem::path file);

    bool contains(std::uint64_t page) const { return pages_.count(page) != 0; }
    // Marks a page read. False only when it was new and could not be written down (it
    // still counts as read until the player ends).
    bool add(std::uint64_t page);
    std::size_t size() const { return pages_.size(); }
    const std::filesystem::path& file() const { return file_; }

    static constexpr std::size_t kEntryBytes = 12;

private:
    std::filesystem::path file_;
    std::unordered_set<std::uint64_t> pages_;
};

}  // namespace tess
