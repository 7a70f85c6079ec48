// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines for another program (--print-text), written from a thread of their own: a reader
// that stops reading (a paused pager, Ctrl+S in the terminal, a slow tool) fills the
// pipe, and the window must go on all the same. The window only queues a line; while
// the reader stays stalled past the queue's bound, the newest lines are dropped, and
// once it catches up it is told once on the error output how many it lost.

#include <QByteArray>

#include <cstddef>
#include <memory>

namespace tess {

class TextPipe {
public:
    // More than any reader that is merely slow falls behind by.
    static constexpr std::size_t kMaxWaitingLines = 256;
    static constexpr std::size_t kMaxWaitingBytes = 1 << 20;
    // How long a closing player lets the lines still waiting go out.
    static constexpr int kFinishMs = 200;

    explicit TextPipe(int out, int err, std::size_t maxWaitingLines = kMaxWaitingLines);
    // Waits at most kFinishMs for the lines still waiting, then leaves the writing
    // thread to itself: a stalled reader never holds the end of the program.
    ~TextPipe();
    TextPipe(const TextPipe&) = delete;
    TextPipe& operator=(const TextPipe&) = delete;

    // Queues `line` (with its line end); never waits.
    void write(QByteArray line);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace tess
