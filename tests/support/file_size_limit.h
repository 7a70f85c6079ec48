// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A nearly full disk for the tests of writes that fail.

#include <csignal>
#include <sys/resource.h>

namespace tess::test {

// The file size limit of a nearly full disk, for as long as it lives. The player asks
// for the write to fail rather than to be killed, as main() does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

}  // namespace tess::test
