// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sequential text files the game reads and writes: line input, the free-format
// reader, the print and bare forms of numbers, and atomic rewrites.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// A text file read forward line by line, through a buffer of a few chunks refilled as
// the lines are taken: a script of any size costs the same memory, and a scan costs no
// more than the bytes it passes. A seek within what is buffered is free; one outside it
// (a rewind, a return to a page) reads again from there.
class LineReader {
public:
    // A line longer than this keeps its first kMaxLineBytes bytes; the rest of it is
    // passed over. No line the story shows or obeys comes near it, and a file of one
    // endless line then costs no more memory than a short one.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    // Opens a regular file (never blocking on anything else) and reads it as it goes;
    // nothing on failure.
    static std::optional<LineReader> open(const std::filesystem::path& path);
    static LineReader fromBytes(std::string bytes);

    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&& other) noexcept;
    ~LineReader();

    bool atEnd();
    // The next line without its end, valid until the next call. CR LF, a lone CR and a
    // lone LF each end a line; the last line needs no end. Call only when !atEnd().
    std::string_view readLine();
    void rewind();
    // The byte offset of the next line in the file, and a return to such an offset.
    std::uint64_t position() const { return base_ + pos_; }
    void seek(std::uint64_t offset);

private:
    LineReader(int fd, std::string bytes);
    // Moves what is left to the front and reads more after it; false at the end of the
    // file (or on a read error, which ends the file there).
    bool fill();

    int fd_ = -1;      // -1: all the bytes are in buf_
    std::string buf_;  // buf_[pos_, len_) is not read yet
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t base_ = 0;  // the file offset of buf_[0]
    bool eof_ = true;
    std::string cut_;  // the kept start of an over-long line
};

// Free-format input: blanks before a field are skipped; a field ends at a comma or a line
// end (a number also at a blank); a field in double quotes runs to the closing quote. A
// line with nothing on it is one empty field, so a list with a blank title keeps its
// order.
class FreeFormatReader {
public:
    explicit FreeFormatReader(std::string bytes) : data_(std::move(bytes)) {}
    static std::optional<FreeFormatReader> open(const std::filesystem::path& path);

    bool atEnd() const;
    // The next field as text; nothing at the end of the data.
    std::optional<std::string> readField();
    // The next field as a whole number; nothing at the end or when it is not a number.
    std::optional<long long> readNumber();

private:
    void skipDelimiterAfterField();
    void skipLineEnd();
    std::string data_;
    size_t pos_ = 0;
    bool atLineStart_ = true;  // the last delimiter read was a line end (or nothing yet)
};

// The whole content of a file (at most `limit` bytes of it); nothing when it cannot be
// read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path,
                                         std::size_t limit = std::numeric_limits<std::size_t>::max());

// What a record, a slot, the settings or a room's list can hold is a few kilobytes at
// most; a file far larger than that is read only this far, so it costs no memory.
inline constexpr std::size_t kMaxRecordBytes = 1024 * 1024;
inline std::optional<std::string> readRecordBytes(const std::filesystem::path& path) {
    return readFileBytes(path, kMaxRecordBytes);
}

// Parses a whole number the way the game's conversions do: optional blanks around an
// optional sign and decimal digits. Nothing when the text is not such a number.
std::optional<long long> parseWholeNumber(std::string_view text);

// The print form of a number: a blank (or '-'), the digits, a blank.
std::string printForm(long long value);

// Replaces the file's content atomically: a temporary file in the same folder, flushed,
// then renamed over the old one. False (and the old file untouched) on failure.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tess
