// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests that hand a FIFO where a file is expected. While a FifoRescue lives, a
// thread watches the clock: if the test is still going after a generous deadline (held
// in open() or read() on a FIFO nobody writes), a writer comes and goes on each FIFO,
// which lets such a call return, so the test fails rather than hangs. `neededRescue()`
// then says so.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace tess::test {

class FifoRescue {
public:
    explicit FifoRescue(std::vector<std::filesystem::path> fifos,
                        std::chrono::seconds deadline = std::chrono::seconds(20))
        : fifos_(std::move(fifos)) {
        watcher_ = std::thread([this, deadline] {
            std::unique_lock lock(mutex_);
            if (cv_.wait_for(lock, deadline, [this] { return over_; })) return;
            rescued_ = true;
            // Opening for writing fails while no reader has the FIFO open: try until the
            // test is over.
            while (!cv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return over_; })) {
                for (const auto& fifo : fifos_) {
                    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) ::close(fd);
                }
            }
        });
    }
    ~FifoRescue() {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        cv_.notify_all();
        watcher_.join();
    }
    bool neededRescue() const { return rescued_.load(); }

private:
    std::vector<std::filesystem::path> fifos_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool over_ = false;
    std::atomic<bool> rescued_{false};
    std::thread watcher_;
};

}  // namespace tess::test
