// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/read_record.h"

#include "platform/seq_file.h"

#include <QCryptographicHash>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tess {
namespace fs = std::filesystem;

namespace {

// Version 1 knew pages by the offset where the story waited, which moves with the sound
// settings; its entries mean something else and are never read as lines.
constexpr std::string_view kHeader = "TESSAROON READ 2\n";

std::uint32_t checkOf(std::uint64_t key) {
    std::uint32_t h = 2166136261u;  // FNV-1a over the key's bytes
    for (int i = 0; i < 8; ++i) {
        h ^= std::uint32_t((key >> (8 * i)) & 0xFF);
        h *= 16777619u;
    }
    return h;
}

void appendEntry(std::string& out, std::uint64_t key) {
    const std::uint32_t check = checkOf(key);
    for (int i = 0; i < 8; ++i) out.push_back(char((key >> (8 * i)) & 0xFF));
    for (int i = 0; i < 4; ++i) out.push_back(char((check >> (8 * i)) & 0xFF));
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

// The whole of a regular file no larger than `limit`; nothing for anything else.
std::optional<std::string> readBounded(int fd, std::uintmax_t limit) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || std::uintmax_t(st.st_size) > limit)
        return std::nullopt;
    std::string bytes(std::size_t(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) break;  // it shrank while we read it: what is there
        done += std::size_t(r);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

struct ReadRecord::Writer {
    fs::path file;
    std::mutex lock;
    std::condition_variable work;  // something to write, or the end
    std::condition_variable done;  // a batch is written
    std::vector<std::uint64_t> queue;
    std::uint64_t handed = 0;    // entries handed over so far
    std::uint64_t finished = 0;  // of these, written (or failed)
    bool failed = false;
    bool stop = false;
    bool started = false;
    std::thread thread;
    // The file ends in a piece of an entry: it is written anew, with these, before
    // anything is appended (only this thread touches them once it runs).
    bool rewrite = false;
    std::vector<std::uint64_t> keep;

    static void run(const std::shared_ptr<Writer>& self);
    bool write(const std::vector<std::uint64_t>& batch);
    void close();
};

void ReadRecord::Writer::run(const std::shared_ptr<Writer>& self) {
    Writer& w = *self;
    for (;;) {
        std::vector<std::uint64_t> batch;
        {
            std::unique_lock hold(w.lock);
            w.work.wait(hold, [&] { return w.stop || !w.queue.empty(); });
            if (w.queue.empty()) return;  // the end, and everything written
            batch.swap(w.queue);
        }
        const bool ok = w.write(batch);
        {
            std::lock_guard hold(w.lock);
            w.finished += batch.size();
            w.failed = w.failed || !ok;
        }
        w.done.notify_all();
    }
}

bool ReadRecord::Writer::write(const std::vector<std::uint64_t>& batch) {
    fs::path made;  // private to the player, as the records beside it
    for (const auto& part : file.parent_path()) {
        made /= part;
        ::mkdir(made.c_str(), 0700);  // EEXIST for the levels already there
    }
    if (rewrite) {
        std::string all(kHeader);
        for (std::uint64_t key : keep) appendEntry(all, key);
        for (std::uint64_t key : batch) appendEntry(all, key);
        if (!writeFileAtomically(file, all)) return false;
        rewrite = false;
        keep = {};
        return true;
    }
    // Opened as it comes: this thread may wait on whatever the file has become (a FIFO
    // put in its place, a disk that does not answer); the window never does.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    std::string bytes;
    if (ok && st.st_size == 0) bytes = kHeader;
    for (std::uint64_t key : batch) appendEntry(bytes, key);
    // One write of whole entries: a kill leaves them there or not; only a crash of the
    // system itself could cut one, and its check then leaves it out.
    ok = ok && writeAll(fd, bytes.data(), bytes.size());
    // (A file that cannot be flushed, a FIFO, has nothing to flush.)
    ok = (::fdatasync(fd) == 0 || errno == EINVAL) && ok;
    ::close(fd);
    return ok;
}

void ReadRecord::Writer::close() {
    {
        std::lock_guard hold(lock);
        stop = true;
    }
    work.notify_one();
    if (!started) return;
    std::unique_lock hold(lock);
    const bool caughtUp = done.wait_for(hold, kCloseWait, [&] { return finished == handed; });
    hold.unlock();
    // It keeps its own share of this state: left behind, it finishes on its own or ends
    // with the program.
    if (caughtUp) thread.join();
    else thread.detach();
}

ReadRecord::ReadRecord() = default;

ReadRecord::ReadRecord(fs::path file) : file_(std::move(file)) {
    auto writer = std::make_shared<Writer>();
    writer->file = file_;
    // Never blocking on what is not a regular file (a FIFO under the record's name).
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) writer_ = std::move(writer);  // made with the first line read
        return;  // there, but not ours to read: left alone
    }
    const auto bytes = readBounded(fd, kMaxFileBytes);
    ::close(fd);
    if (!bytes) return;  // no regular file, or larger than any real record: left alone
    std::string_view rest(*bytes);
    if (rest.size() < kHeader.size()) {
        // Empty, or a header cut short by a crash: ours, with nothing in it yet.
        if (!kHeader.starts_with(rest)) return;
        writer->rewrite = !rest.empty();
        writer_ = std::move(writer);
        return;
    }
    if (!rest.starts_with(kHeader)) return;  // another format, or not ours: left alone
    rest.remove_prefix(kHeader.size());
    while (rest.size() >= kEntryBytes) {
        std::uint64_t key = 0;
        std::uint32_t check = 0;
        for (int i = 0; i < 8; ++i) key |= std::uint64_t(std::uint8_t(rest[std::size_t(i)])) << (8 * i);
        for (int i = 0; i < 4; ++i) check |= std::uint32_t(std::uint8_t(rest[std::size_t(8 + i)])) << (8 * i);
        // A spoilt entry is passed over; the ones after it stand in their places.
        if (check == checkOf(key)) keys_.insert(key);
        rest.remove_prefix(kEntryBytes);
    }
    if (!rest.empty()) {
        // A remnant of an entry cut short: the file is made whole again before the next
        // entries follow, or they would be read out of step.
        writer->rewrite = true;
        writer->keep.assign(keys_.begin(), keys_.end());
    }
    writer_ = std::move(writer);
}

ReadRecord::ReadRecord(ReadRecord&& other) noexcept = default;

ReadRecord& ReadRecord::operator=(ReadRecord&& other) noexcept {
    if (this == &other) return *this;
    if (writer_) writer_->close();
    file_ = std::move(other.file_);
    keys_ = std::move(other.keys_);
    writer_ = std::move(other.writer_);
    return *this;
}

ReadRecord::~ReadRecord() {
    if (writer_) writer_->close();
}

void ReadRecord::add(std::uint64_t key) { add(std::span<const std::uint64_t>(&key, 1)); }

void ReadRecord::add(std::span<const std::uint64_t> keys) {
    std::vector<std::uint64_t> fresh;
    for (std::uint64_t key : keys)
        if (keys_.insert(key).second) fresh.push_back(key);
    if (fresh.empty() || !writer_) return;
    Writer& w = *writer_;
    {
        std::lock_guard hold(w.lock);
        w.queue.insert(w.queue.end(), fresh.begin(), fresh.end());
        w.handed += fresh.size();
        if (!w.started) {
            try {
                w.thread = std::thread(&Writer::run, writer_);
                w.started = true;
            } catch (const std::system_error&) {
                w.finished = w.handed;  // no thread to write: counted as read this run only
                w.failed = true;
                w.queue.clear();
            }
        }
    }
    w.work.notify_one();
}

bool ReadRecord::flush(std::chrono::milliseconds limit) {
    if (!writer_) return false;
    Writer& w = *writer_;
    std::unique_lock hold(w.lock);
    const bool caughtUp = w.done.wait_for(hold, limit, [&] { return w.finished == w.handed; });
    return caughtUp && !w.failed;
}

std::uint64_t ReadRecord::lineKey(std::uint64_t offset, std::string_view bytes) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::array<char, 8> at{};
    for (int i = 0; i < 8; ++i) at[std::size_t(i)] = char((offset >> (8 * i)) & 0xFF);
    hash.addData(QByteArrayView(at.data(), qsizetype(at.size())));
    hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    const QByteArray digest = hash.result();
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i) key |= std::uint64_t(std::uint8_t(digest[i])) << (8 * i);
    return key;
}

}  // namespace tess
