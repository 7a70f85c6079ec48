// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which text of a game the reader has read, kept for the reader and never in the game
// folder. Each line of story text is known by where it stands in the script and by its
// bytes (lineKey), so the sound settings, which change where the story waits, change
// nothing here, and a patched script never passes for the text that was read: an edited
// or moved line is a new line.
//
// The file is a short header and then one 12-byte entry per line, appended as a line is
// read for the first time: reading a page costs a few bytes, never a rewrite. An entry
// carries a check, so one spoilt or cut short is known and left out, and the entries
// after it still count. The file is rewritten whole (atomically) only when an entry cut
// short at its end would put the next ones out of step.
//
// A file that is not such a record (another header: an older or newer format, or not
// ours), or that is larger than any real one, or no regular file, is left as it is: the
// record is then kept in memory for this run only.
//
// The window's thread never waits on the disk here: add() hands the entries to a writer
// thread of the record's own, which appends them (and flushes them to the disk) as soon
// as it can, so a kill loses at most the page being written.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>

namespace tess {

class ReadRecord {
public:
    // Kept in memory only (no data folder of the player's own).
    ReadRecord();
    // Kept in `file`, read now; its folder is made when the first line is added.
    explicit ReadRecord(std::filesystem::path file);
    ReadRecord(ReadRecord&& other) noexcept;
    ReadRecord& operator=(ReadRecord&& other) noexcept;
    // Gives the writer a moment (kCloseWait) to finish what it was handed; a writer
    // stuck on the disk is left behind rather than holding up the end of the program.
    ~ReadRecord();

    bool contains(std::uint64_t key) const { return keys_.count(key) != 0; }
    // Marks lines read at once; they are written down in the background.
    void add(std::uint64_t key);
    void add(std::span<const std::uint64_t> keys);
    // Waits until everything added so far is written, at most `limit`. False when the
    // wait ran out, when something could not be written (it still counts as read until
    // the player ends), or when the record is kept in memory only.
    bool flush(std::chrono::milliseconds limit = std::chrono::seconds(10));
    std::size_t size() const { return keys_.size(); }
    const std::filesystem::path& file() const { return file_; }
    // Whether this run's lines go into the file (false: memory only, see above).
    bool keptInFile() const { return writer_ != nullptr; }

    // The key of one line of story text: the byte offset where it begins in the script
    // and its bytes as they stand there.
    static std::uint64_t lineKey(std::uint64_t offset, std::string_view bytes);

    static constexpr std::size_t kEntryBytes = 12;
    // A reader of every line of the longest game stays far under this.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kCloseWait{250};

    struct Writer;  // shared with the writer thread

private:
    std::filesystem::path file_;
    std::unordered_set<std::uint64_t> keys_;
    std::shared_ptr<Writer> writer_;
};

}  // namespace tess
