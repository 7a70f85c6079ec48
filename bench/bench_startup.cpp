// SPDX-License-Identifier: GPL-3.0-or-later
// How long the player takes to put its first window on screen, against the least Qt
// program that maps the same window (first_window_baseline: the 662 x 601 client area
// under the same menu bar). Both run on one private Xvfb, alternately, each from its
// start until it has painted its client area once and left
// (TESSAROON_QUIT_AFTER_FIRST_PAINT=1 for the player, over the demo game).
//
//   BM_FirstWindow   counters baseline_ms and player_ms (medians of the runs), ratio
//                    (player over baseline; the goal is within 1.3) and best_ratio (the
//                    fastest run of each, steadier on a busy machine)
//
// Set TESSAROON_BENCH_GAME to time the player over another game folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A private X server for the whole run, so other programs' windows and load on a
// shared display do not enter the figures.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {};
        ssize_t n = 0, got = 0;
        while (got < ssize_t(sizeof buf) - 1 && (n = read(fds[0], buf + got, sizeof buf - 1 - got)) > 0) {
            got += n;
            if (buf[got - 1] == '\n') break;
        }
        close(fds[0]);
        if (got > 0) display_ = ":" + std::string(buf, buf + got - 1);
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs `argv` on the display to its end; the seconds it took, or a negative number when
// it did not leave cleanly.
double timedRun(const std::vector<std::string>& argv, const std::string& display) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("TESSAROON_QUIT_AFTER_FIRST_PAINT", "1", 1);
        unsetenv("TESSAROON_TRACE");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FirstWindow(benchmark::State& state) {
    Xvfb x;
    if (x.display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const char* game = std::getenv("TESSAROON_BENCH_GAME");
    const std::vector<std::string> baseline{TESSAROON_BASELINE};
    const std::vector<std::string> player{TESSAROON_PLAYER, game ? game : TESSAROON_DEMO_GAME};
    // One of each first, so both find the libraries and fonts in the page cache.
    if (timedRun(baseline, x.display()) < 0 || timedRun(player, x.display()) < 0) {
        state.SkipWithError("a program did not start and leave on its own");
        return;
    }
    std::vector<double> ours, theirs;
    bool playerFirst = false;
    for (auto _ : state) {
        // Alternate which goes first, so neither always meets the other's after-effects.
        const double a = timedRun(playerFirst ? player : baseline, x.display());
        const double b = timedRun(playerFirst ? baseline : player, x.display());
        (playerFirst ? ours : theirs).push_back(a);
        (playerFirst ? theirs : ours).push_back(b);
        playerFirst = !playerFirst;
        if (a < 0 || b < 0) {
            state.SkipWithError("a run failed");
            return;
        }
    }
    const double b = median(theirs), p = median(ours);
    state.counters["baseline_ms"] = b * 1000;
    state.counters["player_ms"] = p * 1000;
    state.counters["ratio"] = p / b;
    // The fastest run of each: what the machine gives when nothing else gets in the way.
    const double bBest = *std::min_element(theirs.begin(), theirs.end());
    const double pBest = *std::min_element(ours.begin(), ours.end());
    state.counters["best_ratio"] = pBest / bBest;
}
BENCHMARK(BM_FirstWindow)->Iterations(24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
