// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For a thread that writes to a pipe or a socket another process may close: its
// writes then fail with EPIPE rather than raise SIGPIPE, whatever the rest of the
// process does about broken pipes.

#include <pthread.h>
#include <signal.h>

namespace tess {

inline void blockBrokenPipeSignalOnThisThread() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace tess
