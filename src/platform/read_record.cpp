// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/read_record.h"

#include "platform/seq_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace tess {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "TESSAROON READ 1\n";
// A reader of every page of the longest game stays far under this.
constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

std::uint32_t checkOf(std::uint64_t page) {
    std::uint32_t h = 2166136261u;  // FNV-1a over the offset's bytes
    for (int i = 0; i < 8; ++i) {
        h ^= std::uint32_t((page >> (8 * i)) & 0xFF);
        h *= 16777619u;
    }
    return h;
}

std::array<char, ReadRecord::kEntryBytes> entryOf(std::uint64_t page) {
    std::array<char, ReadRecord::kEntryBytes> out{};
    const std::uint32_t check = checkOf(page);
    for (int i = 0; i < 8; ++i) out[std::size_t(i)] = char((page >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) out[std::size_t(8 + i)] = char((check >> (8 * i)) & 0xFF);
    return out;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t r = ::write(fd, data, size);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        data += r;
        size -= std::size_t(r);
    }
    return true;
}

}  // namespace

ReadRecord::ReadRecord(fs::path file) : file_(std::move(file)) {
    const auto bytes = readFileBytes(file_, kMaxBytes);
    if (!bytes || bytes->empty()) return;
    std::string_view rest(*bytes);
    bool whole = rest.substr(0, kHeader.size()) == kHeader;
    if (whole) {
        rest.remove_prefix(kHeader.size());
        while (rest.size() >= kEntryBytes) {
            std::uint64_t page = 0;
            std::uint32_t check = 0;
            for (int i = 0; i < 8; ++i) page |= std::uint64_t(std::uint8_t(rest[std::size_t(i)])) << (8 * i);
            for (int i = 0; i < 4; ++i) check |= std::uint32_t(std::uint8_t(rest[std::size_t(8 + i)])) << (8 * i);
            if (check != checkOf(page)) break;
            pages_.insert(page);
            rest.remove_prefix(kEntryBytes);
        }
        whole = rest.empty();
    }
    if (whole) return;
    // A remnant of an entry cut short (or a file that is not ours): what was read is
    // written back whole, so the next entries follow a sound one.
    std::string clean(kHeader);
    for (std::uint64_t page : pages_) {
        const auto entry = entryOf(page);
        clean.append(entry.data(), entry.size());
    }
    writeFileAtomically(file_, clean);
}

bool ReadRecord::add(std::uint64_t page) {
    if (!pages_.insert(page).second) return true;
    if (file_.empty()) return true;
    fs::path made;  // private to the player, as the records beside it
    for (const auto& part : file_.parent_path()) {
        made /= part;
        ::mkdir(made.c_str(), 0700);  // EEXIST for the levels already there
    }
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return false;
    bool ok = true;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end == 0) ok = writeAll(fd, kHeader.data(), kHeader.size());
    // One write of a whole entry: a kill leaves it there or not; only a crash of the
    // system itself could cut it, and the check then leaves it out.
    const auto entry = entryOf(page);
    ok = ok && end >= 0 && writeAll(fd, entry.data(), entry.size());
    ok = ::fdatasync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

}  // namespace tess
