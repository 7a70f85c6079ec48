// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_pipe.h"
#include "platform/quiet_broken_pipe.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace tess {

struct TextPipe::Shared {
    std::mutex m;
    std::condition_variable wake;  // for the writer: a line, or the end
    std::condition_variable idle;  // for the end: nothing more waits
    std::deque<QByteArray> waiting;
    std::size_t waitingBytes = 0;
    std::size_t lost = 0;  // dropped since the reader last caught up
    bool writing = false;  // a line is being written
    bool closing = false;
    bool broken = false;  // the reader went away: nothing more is written
    int out = -1;
    int err = -1;
    std::size_t maxLines = 0;

    bool caughtUp() const { return waiting.empty() && !writing && lost == 0; }
};

namespace {

// Straight to the descriptor, never through the C library's buffers: a write that
// blocks here holds no lock that exit() would want.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

void writeLines(std::shared_ptr<TextPipe::Shared> shared) {
    blockBrokenPipeSignalOnThisThread();  // a reader that goes away is a failed write

    TextPipe::Shared& s = *shared;
    std::unique_lock lock(s.m);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.closing || !s.waiting.empty() || s.lost > 0; });
        if (!s.waiting.empty()) {
            const QByteArray line = std::move(s.waiting.front());
            s.waiting.pop_front();
            s.waitingBytes -= std::size_t(line.size());
            s.writing = true;
            lock.unlock();
            const bool written = writeAll(s.out, line);
            lock.lock();
            s.writing = false;
            if (!written) {
                s.broken = true;
                s.waiting.clear();
                s.waitingBytes = 0;
                s.lost = 0;
            }
        } else if (s.lost > 0) {
            // Caught up: the reader learns once how much of this stall it missed.
            const QByteArray note = "tessaroon: --print-text: the reader fell behind; " + QByteArray::number(qulonglong(s.lost)) +
                                    (s.lost == 1 ? " page was" : " pages were") + " not written\n";
            s.lost = 0;
            lock.unlock();
            writeAll(s.err, note);
            lock.lock();
        } else if (s.closing) {
            break;
        }
        if (s.caughtUp()) s.idle.notify_all();
    }
    s.idle.notify_all();
}

}  // namespace

TextPipe::TextPipe(int out, int err, std::size_t maxWaitingLines) : shared_(std::make_shared<Shared>()) {
    shared_->out = out;
    shared_->err = err;
    shared_->maxLines = maxWaitingLines;
    std::thread(writeLines, shared_).detach();
}

TextPipe::~TextPipe() {
    std::unique_lock lock(shared_->m);
    shared_->closing = true;
    shared_->wake.notify_one();
    shared_->idle.wait_for(lock, std::chrono::milliseconds(kFinishMs), [this] { return shared_->caughtUp(); });
}

void TextPipe::write(QByteArray line) {
    {
        std::lock_guard lock(shared_->m);
        if (shared_->broken) return;
        if (shared_->waiting.size() >= shared_->maxLines ||
            shared_->waitingBytes + std::size_t(line.size()) > kMaxWaitingBytes) {
            ++shared_->lost;
            return;
        }
        shared_->waitingBytes += std::size_t(line.size());
        shared_->waiting.push_back(std::move(line));
    }
    shared_->wake.notify_one();
}

}  // namespace tess
