#pragma once
// The sequential text files the game reads and writes: line input, the free-format
// reader, the print and bare forms of numbers, and atomic rewrites.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// A text file read forward line by line. The whole file is held in memory, so rewind is
// free and a scan costs no more than the bytes it passes.
class LineReader {
public:
    // Opens the file; nothing on failure.
    static std::optional<LineReader> open(const std::filesystem::path& path);
    static LineReader fromBytes(std::string bytes);

    bool atEnd() const { return pos_ >= data_.size(); }
    // The next line without its end. CR LF, a lone CR and a lone LF each end a line;
    // the last line needs no end. Call only when !atEnd().
    std::string_view readLine();
    void rewind() {
        pos_ = 0;
        nextLf_ = 0;
        lfKnown_ = false;
    }

private:
    explicit LineReader(std::string bytes) : data_(std::move(bytes)) {}
    std::string data_;
    size_t pos_ = 0;
    size_t nextLf_ = 0;
    bool lfKnown_ = false;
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

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Parses a whole number the way the game's conversions do: optional blanks around an
// optional sign and decimal digits. Nothing when the text is not such a number.
std::optional<long long> parseWholeNumber(std::string_view text);

// The print form of a number: a blank (or '-'), the digits, a blank.
std::string printForm(long long value);

// Replaces the file's content atomically: a temporary file in the same folder, flushed,
// then renamed over the old one. False (and the old file untouched) on failure.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tess
