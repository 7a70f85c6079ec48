// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/seq_file.h"

#include "platform/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace tess {
namespace fs = std::filesystem;

std::optional<std::string> readFileBytes(const fs::path& path, std::size_t limit) {
    // Only a regular file is read. Opening without blocking and checking what was opened
    // means a FIFO or a device under a game file's name can never hang the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bool ok = true;
    try {
        bytes.resize(std::min(static_cast<size_t>(st.st_size), limit));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t r = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // the file shrank while we read it: keep what is there
        done += static_cast<size_t>(r);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    bytes.resize(done);
    return bytes;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// ---- LineReader ----

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
}

std::optional<LineReader> LineReader::open(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return LineReader(fd, {});
}

LineReader LineReader::fromBytes(std::string bytes) { return LineReader(-1, std::move(bytes)); }

LineReader::LineReader(int fd, std::string bytes) : fd_(fd), buf_(std::move(bytes)), len_(buf_.size()), eof_(fd < 0) {}

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buf_(std::move(other.buf_)), pos_(other.pos_), len_(other.len_),
      base_(other.base_), eof_(other.eof_), cut_(std::move(other.cut_)) {
    other.pos_ = other.len_ = 0;
    other.base_ = 0;
    other.eof_ = true;
}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        buf_ = std::move(other.buf_);
        pos_ = other.pos_;
        len_ = other.len_;
        base_ = other.base_;
        eof_ = other.eof_;
        cut_ = std::move(other.cut_);
        other.pos_ = other.len_ = 0;
        other.base_ = 0;
        other.eof_ = true;
    }
    return *this;
}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        base_ += pos_;
        len_ -= pos_;
        pos_ = 0;
    }
    if (buf_.size() < len_ + kReadChunk) buf_.resize(len_ + kReadChunk);
    for (;;) {
        const ssize_t r = ::read(fd_, buf_.data() + len_, kReadChunk);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            eof_ = true;
            return false;
        }
        len_ += static_cast<std::size_t>(r);
        return true;
    }
}

bool LineReader::atEnd() { return pos_ >= len_ && !fill(); }

std::string_view LineReader::readLine() {
    // Look for the line's end, reading on until it is in the buffer or the line is too long.
    std::size_t end = pos_;
    for (;;) {
        while (end < len_ && buf_[end] != '\r' && buf_[end] != '\n') ++end;
        if (end < len_ || end - pos_ >= kMaxLineBytes) break;
        const std::size_t scanned = end - pos_;
        const bool more = fill();
        end = pos_ + scanned;
        if (!more) break;
    }
    std::string_view line;
    if (end - pos_ > kMaxLineBytes) end = pos_ + kMaxLineBytes;
    if (end < len_ && (buf_[end] == '\r' || buf_[end] == '\n')) {
        // A CR LF split over two reads is still one line end.
        if (buf_[end] == '\r' && end + 1 == len_) {
            const std::size_t offset = end - pos_;
            fill();
            end = pos_ + offset;
        }
        line = std::string_view(buf_.data() + pos_, end - pos_);
        pos_ = end + ((buf_[end] == '\r' && end + 1 < len_ && buf_[end + 1] == '\n') ? 2 : 1);
        return line;
    }
    if (end - pos_ < kMaxLineBytes) {  // the last line, with no end
        line = std::string_view(buf_.data() + pos_, end - pos_);
        pos_ = end;
        return line;
    }
    // Too long: keep its start and pass over the rest, up to and including its end.
    cut_.assign(buf_, pos_, kMaxLineBytes);
    pos_ += kMaxLineBytes;
    for (;;) {
        while (pos_ < len_ && buf_[pos_] != '\r' && buf_[pos_] != '\n') ++pos_;
        if (pos_ < len_) break;
        if (!fill()) return cut_;
    }
    if (buf_[pos_] == '\r' && pos_ + 1 == len_) fill();
    pos_ += (buf_[pos_] == '\r' && pos_ + 1 < len_ && buf_[pos_ + 1] == '\n') ? 2 : 1;
    return cut_;
}

void LineReader::rewind() { seek(0); }

void LineReader::seek(std::uint64_t offset) {
    cut_.clear();
    if (offset >= base_ && offset - base_ <= len_) {
        pos_ = std::size_t(offset - base_);
        return;
    }
    if (fd_ < 0) {  // past the end of what is held: the end
        pos_ = len_;
        return;
    }
    pos_ = len_ = 0;
    base_ = offset;
    eof_ = ::lseek(fd_, off_t(offset), SEEK_SET) != off_t(offset);
}

// ---- FreeFormatReader ----

std::optional<FreeFormatReader> FreeFormatReader::open(const fs::path& path) {
    auto bytes = readRecordBytes(path);
    if (!bytes) return std::nullopt;
    return FreeFormatReader(std::move(*bytes));
}

bool FreeFormatReader::atEnd() const {
    size_t p = pos_;
    while (p < data_.size() && (isBlank(data_[p]) || isLineEnd(data_[p]))) ++p;
    return p >= data_.size();
}

void FreeFormatReader::skipDelimiterAfterField() {
    while (pos_ < data_.size() && isBlank(data_[pos_])) ++pos_;
    atLineStart_ = false;
    if (pos_ >= data_.size()) return;
    if (data_[pos_] == ',') {
        ++pos_;
        // A comma at the end of a line separates just as the line end would.
        size_t p = pos_;
        while (p < data_.size() && isBlank(data_[p])) ++p;
        if (p < data_.size() && isLineEnd(data_[p])) {
            pos_ = p;
            skipLineEnd();
        }
    } else if (isLineEnd(data_[pos_])) {
        skipLineEnd();
    }
}

void FreeFormatReader::skipLineEnd() {
    if (data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else {
        ++pos_;
    }
    atLineStart_ = true;
}

std::optional<std::string> FreeFormatReader::readField() {
    if (atEnd()) return std::nullopt;
    while (isBlank(data_[pos_])) ++pos_;
    if (isLineEnd(data_[pos_])) {
        const bool emptyLine = atLineStart_;
        skipLineEnd();
        if (emptyLine) return std::string();
        return readField();  // the end of a line whose field was already read
    }
    std::string field;
    if (data_[pos_] == '"') {
        ++pos_;
        while (pos_ < data_.size() && data_[pos_] != '"') field.push_back(data_[pos_++]);
        if (pos_ < data_.size()) ++pos_;  // the closing quote
    } else {
        while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) field.push_back(data_[pos_++]);
        while (!field.empty() && isBlank(field.back())) field.pop_back();
    }
    skipDelimiterAfterField();
    return field;
}

std::optional<long long> FreeFormatReader::readNumber() {
    if (atEnd()) return std::nullopt;
    while (isBlank(data_[pos_]) || isLineEnd(data_[pos_])) ++pos_;
    std::string field;
    if (data_[pos_] == '"') return parseWholeNumber(*readField());
    while (pos_ < data_.size() && data_[pos_] != ',' && !isBlank(data_[pos_]) && !isLineEnd(data_[pos_]))
        field.push_back(data_[pos_++]);
    skipDelimiterAfterField();
    return parseWholeNumber(field);
}

// ---- numbers ----

std::optional<long long> parseWholeNumber(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    if (i >= n) return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= n) return std::nullopt;
    long long value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        if (value > (1LL << 40)) return std::nullopt;  // far beyond any value the game stores
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string printForm(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    return (value < 0 ? "-" : " ") + digits + " ";
}

// ---- atomic rewrite ----

bool writeFileAtomically(const fs::path& path, std::string_view bytes) {
    traceLine(QStringLiteral("write ") + QString::fromStdString(path.filename().string()));
    // A file marked read-only is kept as it is, although the folder would let a new one
    // be renamed over it: whoever marked it meant to keep it. The mode bits count even
    // for a user whom permissions do not stop.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0))
        return false;
    std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).native();
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) ok = false;
        else done += static_cast<size_t>(w);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // Records are ordinary files a player may copy around: plain read/write permissions.
    if (ok) ::fchmod(fd, 0644);
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could bring back the old
    // record after the player said it was saved.
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace tess
