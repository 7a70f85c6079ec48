// SPDX-License-Identifier: GPL-3.0-or-later
// How long the player takes to put its first window on screen, as a player sees it:
// from the exec until a window of it is mapped on a real X server and has had its
// first picture drawn into it. Held against the least Qt program that maps the same
// window (first_window_baseline: the 662 x 601 client area under the same menu bar).
//
// Both run alternately on one private Xvfb, the player over the demo game with the
// dummy sound driver and a fresh configuration and data folder. This program watches
// that server as a client of its own (the X DAMAGE extension reports every drawing),
// and a run ends at the first drawing into a window of it that has been mapped. Neither program's time to leave counts (both leave by themselves right
// after their first paint: TESSAROON_QUIT_AFTER_FIRST_PAINT=1 for the player).
//
//   BM_FirstWindow   counters baseline_ms and player_ms (medians of the runs), ratio
//                    (player over baseline; the goal is within 1.2), best_ratio (the
//                    fastest run of each, steadier on a busy machine), player_map_ms
//                    (the player's median from exec to its window being mapped), and
//                    where the kernel lets this program count them, baseline_cpu_ms,
//                    player_cpu_ms and cpu_ratio: the window thread's processor time
//                    until that first drawing, which other load on the machine hardly
//                    moves
//
// Set TESSAROON_BENCH_GAME to time the player over another game folder, and
// TESSAROON_BENCH_PLAYER to time another build of the player.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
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

// The three requests of the DAMAGE extension this needs, sent as libxcb's generated
// bindings would send them (the extension's own client library is not needed for so
// little).
xcb_extension_t damageExtension = {"DAMAGE", 0};

void sendDamageRequest(xcb_connection_t* c, uint8_t minor, const std::vector<uint32_t>& fields, bool reply) {
    // The request's header (opcodes and length) is filled in by xcb_send_request.
    std::vector<uint32_t> words(1 + fields.size());
    std::copy(fields.begin(), fields.end(), words.begin() + 1);
    iovec parts[3] = {};
    parts[2].iov_base = words.data();
    parts[2].iov_len = words.size() * sizeof(uint32_t);
    xcb_protocol_request_t request = {1, &damageExtension, minor, uint8_t(reply ? 0 : 1)};
    const unsigned sequence = xcb_send_request(c, reply ? XCB_REQUEST_CHECKED : 0, parts + 2, &request);
    if (reply) std::free(xcb_wait_for_reply(c, sequence, nullptr));
}

constexpr uint8_t kDamageQueryVersion = 0, kDamageCreate = 1;
constexpr uint32_t kReportRawRectangles = 0;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool meets(const Box& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

// The server as this program sees it: where the top-level windows are, which are
// mapped, and every drawing on the screen. One damage watch on the root window sees
// the drawing into all windows, so none is missed however late this program is woken.
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display) {
        c_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(c_)) return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &damageExtension);
        if (!damage || !damage->present) return;
        damageEvent_ = damage->first_event;
        // The version must be asked for before the extension may be used.
        sendDamageRequest(c_, kDamageQueryVersion, {1, 1}, true);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root, XCB_CW_EVENT_MASK, &mask);
        sendDamageRequest(c_, kDamageCreate, {xcb_generate_id(c_), root, kReportRawRectangles}, false);
        xcb_flush(c_);
        ready_ = true;
    }
    ~WindowWatch() {
        if (c_) xcb_disconnect(c_);
    }
    bool ready() const { return ready_; }

    struct Seen {
        double mapped = -1;   // seconds from `start` to the first window mapped
        double painted = -1;  // ... and to the first drawing into a mapped window
        double cpu = -1;      // the seconds of processor time `cpuClock` had counted then
    };

    // Follows the server until a mapped window has been drawn into, or `limit` passes.
    // The server reports in the order things happened, so a drawing reported after a
    // window's mapping was made after it.
    Seen waitForPaint(Clock::time_point start, std::chrono::seconds limit, int cpuClock) {
        Seen seen;
        mapped_.clear();
        const auto deadline = start + limit;
        const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        while (seen.painted < 0) {
            xcb_generic_event_t* event = xcb_poll_for_event(c_);
            if (!event) {
                if (xcb_connection_has_error(c_)) break;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) break;
                pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
                poll(&fd, 1, int(left.count()) + 1);
                continue;
            }
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                where_[e->window] = {e->x, e->y, e->width, e->height};
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                where_[e->window] = {e->x, e->y, e->width, e->height};
            } else if (type == XCB_DESTROY_NOTIFY) {
                where_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            } else if (type == XCB_MAP_NOTIFY) {
                if (seen.mapped < 0) seen.mapped = since();
                mapped_.insert(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            } else if (type == damageEvent_) {
                // DamageNotify: level, sequence, drawable, damage, timestamp, then the
                // drawn area (x, y, width, height) in the root window's coordinates.
                const auto* bytes = reinterpret_cast<const unsigned char*>(event);
                int16_t x, y;
                uint16_t w, h;
                std::memcpy(&x, bytes + 16, 2);
                std::memcpy(&y, bytes + 18, 2);
                std::memcpy(&w, bytes + 20, 2);
                std::memcpy(&h, bytes + 22, 2);
                const Box drawn{x, y, w, h};
                for (xcb_window_t window : mapped_)
                    if (seen.painted < 0 && where_.count(window) && where_[window].meets(drawn)) {
                        seen.painted = since();
                        uint64_t ns = 0;
                        if (cpuClock >= 0 && read(cpuClock, &ns, sizeof ns) == sizeof ns) seen.cpu = double(ns) / 1e9;
                    }
            }
            std::free(event);
        }
        return seen;
    }

private:
    xcb_connection_t* c_ = nullptr;
    uint8_t damageEvent_ = 0;
    bool ready_ = false;
    std::map<xcb_window_t, Box> where_;
    std::set<xcb_window_t> mapped_;
};

// Waits up to `limit` for the child to leave; true when it left with status 0.
bool reap(pid_t pid, std::chrono::seconds limit) {
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    if (fd < 0) {
        // A kernel without process descriptors: both programs leave by themselves.
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, int(std::chrono::milliseconds(limit).count()));
    close(fd);
    if (waitpid(pid, &status, WNOHANG) != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The processor time of the program's main thread (the window's), counted from its exec:
// a figure that other load on the machine hardly moves, unlike the time on the clock.
// -1 where the kernel does not let this program count (perf_event_paranoid).
int processorClock(pid_t pid) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_TASK_CLOCK;
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    return int(syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

struct Environment {
    std::string display;
    std::string home;  // a fresh folder for the configuration, the data and the runtime files
};

// Runs `argv` on the display: how long to its window mapped and painted, or nothing
// when it did not paint or did not leave cleanly.
std::optional<WindowWatch::Seen> timedRun(const std::vector<std::string>& argv, const Environment& env,
                                          WindowWatch& watch) {
    // The child waits for its processor clock to be set before it runs the program.
    int go[2];
    if (pipe(go) != 0) return std::nullopt;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(go[1]);
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(126);
        close(go[0]);
        setenv("DISPLAY", env.display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("TESSAROON_QUIT_AFTER_FIRST_PAINT", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", (env.home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (env.home + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (env.home + "/runtime").c_str(), 1);
        unsetenv("TESSAROON_TRACE");
        unsetenv("WAYLAND_DISPLAY");
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(go[0]);
    const int cpuClock = processorClock(pid);
    if (write(go[1], "", 1) != 1) std::perror("bench_startup");
    close(go[1]);
    const WindowWatch::Seen seen = watch.waitForPaint(start, std::chrono::seconds(20), cpuClock);
    if (cpuClock >= 0) close(cpuClock);
    const bool left = reap(pid, std::chrono::seconds(20));
    if (seen.painted >= 0 && left) return seen;
    std::fprintf(stderr, "bench_startup: %s %s\n", argv[0].c_str(),
                 seen.mapped < 0 ? "mapped no window" : seen.painted < 0 ? "did not paint" : "did not leave cleanly");
    return std::nullopt;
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
    WindowWatch watch(x.display());
    if (!watch.ready()) {
        state.SkipWithError("cannot watch the X server (no DAMAGE extension?)");
        return;
    }
    char pattern[] = "/tmp/tessaroon-startup-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const Environment env{x.display(), pattern};
    for (const char* sub : {"/config", "/data", "/runtime"})
        std::filesystem::create_directories(env.home + sub);
    std::filesystem::permissions(env.home + "/runtime", std::filesystem::perms::owner_all);
    struct RemoveHome {
        std::string path;
        ~RemoveHome() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeHome{env.home};

    const char* game = std::getenv("TESSAROON_BENCH_GAME");
    const std::vector<std::string> baseline{TESSAROON_BASELINE};
    const char* otherPlayer = std::getenv("TESSAROON_BENCH_PLAYER");
    const std::vector<std::string> player{otherPlayer ? otherPlayer : TESSAROON_PLAYER,
                                          game ? game : TESSAROON_DEMO_GAME};
    // One of each first, so both find the libraries and fonts in the page cache (and the
    // player its records folder made, as on every start but the very first).
    if (!timedRun(baseline, env, watch) || !timedRun(player, env, watch)) {
        state.SkipWithError("a program did not paint its window and leave on its own");
        return;
    }
    std::vector<double> ours, theirs, oursMapped, oursCpu, theirsCpu;
    bool playerFirst = false;
    for (auto _ : state) {
        // Alternate which goes first, so neither always meets the other's after-effects.
        const auto a = timedRun(playerFirst ? player : baseline, env, watch);
        const auto b = timedRun(playerFirst ? baseline : player, env, watch);
        if (!a || !b) {
            state.SkipWithError("a run failed");
            return;
        }
        const WindowWatch::Seen& p = playerFirst ? *a : *b;
        const WindowWatch::Seen& q = playerFirst ? *b : *a;
        ours.push_back(p.painted);
        oursMapped.push_back(p.mapped);
        theirs.push_back(q.painted);
        if (p.cpu >= 0 && q.cpu >= 0) {
            oursCpu.push_back(p.cpu);
            theirsCpu.push_back(q.cpu);
        }
        playerFirst = !playerFirst;
    }
    const double b = median(theirs), p = median(ours);
    state.counters["baseline_ms"] = b * 1000;
    state.counters["player_ms"] = p * 1000;
    state.counters["player_map_ms"] = median(oursMapped) * 1000;
    state.counters["ratio"] = p / b;
    // The fastest run of each: what the machine gives when nothing else gets in the way.
    const double bBest = *std::min_element(theirs.begin(), theirs.end());
    const double pBest = *std::min_element(ours.begin(), ours.end());
    state.counters["best_ratio"] = pBest / bBest;
    // The window thread's processor time to that first drawing, where it could be counted.
    if (!oursCpu.empty()) {
        state.counters["baseline_cpu_ms"] = median(theirsCpu) * 1000;
        state.counters["player_cpu_ms"] = median(oursCpu) * 1000;
        state.counters["cpu_ratio"] = median(oursCpu) / median(theirsCpu);
    }
}
BENCHMARK(BM_FirstWindow)->Iterations(24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
