// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer's speed, latency, processor load and memory.
//
//   BM_RenderOneSecond/<font>     time to render one second of a title-theme-like piece
//                                 (0: TimGM6mb, 1: the system GM font, FluidR3 when installed)
//   BM_PlayerLoad/<music>         the whole process's share of one core over 3 s: 0 nothing
//                                 plays (the device paused), 1 the piece loops (GM font);
//                                 counters cpu_percent, peak_rss_mb
//   BM_MusicCpu/<piece>           the music's cost side by side with FluidSynth's own
//                                 renderer (`fluidsynth -F`, the floor) for the same piece
//                                 and SoundFont (the system GM font): 0 the title-like
//                                 piece above, 1 the demo game's title theme. Counters, in
//                                 percent of one core while the music plays:
//                                   floor_percent    fluidsynth -F, start-up subtracted
//                                   synth_percent    our synthesizer alone (pulled, no device)
//                                   player_percent   the sound layer with its device (dummy
//                                                    driver), the piece looping, whole process
//                                                    (mean of two runs of 10 s)
//                                   binary_percent   (piece 1) the built player on the demo
//                                                    game's title screen, whole process
//                                                    (mean of two runs of 15 s)
//                                   player_x_floor, binary_x_floor: the ratios
//   BM_IdleDevice                 nothing plays: the process's share of a core over 5 s
//                                 (cpu_percent) and whether the device is paused
//   BM_SilentTitleBinary          the built player on a title screen with no music: its
//                                 share of a core over 10 s (cpu_percent; goal under 0.3)
//   BM_SoundAfterSilence/<source> from the request to the device callback mixing the first
//                                 sample, the device paused before each: 0 a wave, 1 the
//                                 alert, 2 music; counters mean_ms, max_ms

#include "platform/audio/audio_format.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/audio_fixtures.h"
#include "platform/game_folder.h"
#include "platform/real_media.h"
#include "support/virtual_pad.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <numbers>
#include <sstream>
#include <thread>
#include <fcntl.h>

extern char** environ;

namespace {

using namespace tess;
using Clock = std::chrono::steady_clock;

// --- fixtures -----------------------------------------------------------------------

QByteArray varLen(std::uint32_t v) {
    QByteArray bytes;
    bytes.prepend(char(v & 0x7F));
    while (v >>= 7) bytes.prepend(char(0x80 | (v & 0x7F)));
    return bytes;
}

void be(QByteArray& out, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
}

struct Event {
    std::uint32_t tick;
    QByteArray bytes;
};

QByteArray track(std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    QByteArray out;
    std::uint32_t at = 0;
    for (const Event& e : events) {
        out += varLen(e.tick - at) + e.bytes;
        at = e.tick;
    }
    out += varLen(0) + QByteArray("\xFF\x2F\x00", 3);
    QByteArray chunk("MTrk");
    be(chunk, std::uint32_t(out.size()), 4);
    return chunk + out;
}

QByteArray message(int status, int a, int b) {
    QByteArray bytes;
    bytes.append(char(status)).append(char(a)).append(char(b));
    return bytes;
}

void note(std::vector<Event>& events, int channel, std::uint32_t tick, std::uint32_t length, int key, int velocity) {
    events.push_back({tick, message(0x90 | channel, key, velocity)});
    events.push_back({tick + length, message(0x80 | channel, key, 64)});
}

// Sixteen bars at 100 beats per minute like a game's title theme: piano arpeggios,
// a string pad, bass, a flute melody and a drum kit.
void writeTitleLikeMidi(const std::filesystem::path& file) {
    const std::uint32_t beat = 480, bar = 4 * beat, bars = 16;
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    std::vector<Event> tempo{{0, QByteArray("\xFF\x51\x03\x09\x27\xC0", 6)}};  // 600000 us a beat
    std::vector<Event> piano{{0, QByteArray("\xC0\x00", 2)}}, strings{{0, QByteArray("\xC1\x30", 2)}},
        bass{{0, QByteArray("\xC2\x21", 2)}}, flute{{0, QByteArray("\xC3\x49", 2)}}, drums;
    for (std::uint32_t b = 0; b < bars; ++b) {
        const auto& chord = chords[b % 4];
        const std::uint32_t t0 = b * bar;
        for (int i = 0; i < 8; ++i) note(piano, 0, t0 + i * beat / 2, beat / 2, chord[i % 3] + (i / 3) * 12, 70);
        for (int k : chord) note(strings, 1, t0, bar, k - 12, 50);
        for (int i = 0; i < 4; ++i) note(bass, 2, t0 + i * beat, beat, chord[0] - 24, 90);
        for (int i = 0; i < 4; ++i) note(flute, 3, t0 + i * beat, beat - 20, chord[(b + i) % 3] + 12, 80);
        for (int i = 0; i < 8; ++i) note(drums, 9, t0 + i * beat / 2, beat / 4, 42, 60);
        for (int i = 0; i < 4; ++i) note(drums, 9, t0 + i * beat, beat / 4, i % 2 ? 38 : 36, 100);
    }
    QByteArray out("MThd");
    be(out, 6, 4); be(out, 1, 2); be(out, 6, 2); be(out, beat, 2);
    out += track(tempo) + track(piano) + track(strings) + track(bass) + track(flute) + track(drums);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(out.constData(), out.size());
}

void writeEffectWave(const std::filesystem::path& file) {
    const int rate = 22050, frames = rate / 2;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v = std::int16_t(12000 * std::sin(2 * std::numbers::pi * 660 * i / rate));
        data.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    auto le = [](QByteArray& out, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.append(char((v >> (8 * i)) & 0xFF));
    };
    QByteArray out("RIFF");
    le(out, std::uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    le(out, 16, 4); le(out, 1, 2); le(out, 1, 2); le(out, rate, 4); le(out, rate * 2, 4); le(out, 2, 2); le(out, 16, 2);
    out += "data";
    le(out, std::uint32_t(data.size()), 4);
    out += data;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(out.constData(), out.size());
}

std::filesystem::path soundFont(int which) {
    return which == 0 ? "/usr/share/sounds/sf2/TimGM6mb.sf2" : "/usr/share/sounds/sf2/default-GM.sf2";
}

struct Game {
    QTemporaryDir dir;
    std::filesystem::path root{dir.path().toStdString()};
    GameFolder folder{root};
    Game() {
        writeTitleLikeMidi(root / "midi" / "title.mid");
        writeEffectWave(root / "se" / "chime.wav");
    }
    QString full(const QString& relative) const { return folder.prefix() + relative; }

    // Starts the piece looping the way the form's watch does.
    void playLooping(RealMedia& media) const {
        media.setMusicEndedHandler([&media] {
            if (media.mciSend("Status MIDI1 mode").left(7).toLower() == "stopped") media.mciSend("Play MIDI1 from 0 notify");
        });
        media.mciSend("Open \"" + full("\\midi\\title.mid") + "\" alias MIDI1");
        media.mciSend("Play MIDI1 from 0 notify");
    }
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// --- benchmarks ---------------------------------------------------------------------

void BM_RenderOneSecond(benchmark::State& state) {
    Game game;
    RealMedia media(game.folder, RealMediaOptions{soundFont(int(state.range(0))), false});
    media.settle();
    game.playLooping(media);
    std::vector<float> buffer(std::size_t(audio::kDeviceFrames) * audio::kChannels);
    auto renderSecond = [&] {
        for (int done = 0; done < audio::kSampleRate; done += audio::kDeviceFrames) {
            media.pull(buffer.data(), audio::kDeviceFrames);
            QCoreApplication::sendPostedEvents();
        }
    };
    renderSecond();  // the instruments' samples are loaded on first use
    for (auto _ : state) renderSecond();
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_RenderOneSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sees the mix as the device gets it: added last, it finds the other sources' sum in
// the buffer it is handed.
class FirstSoundProbe : public audio::AudioSource {
public:
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
        heard_ = false;
    }
    Clock::time_point waitForSound() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return heard_; });
        return heardAt_;
    }
    bool active() const override { return false; }  // listens only
    void mixInto(float* out, int frames) override {
        std::lock_guard lock(mutex_);
        if (!armed_) return;
        for (int i = 0; i < frames * audio::kChannels; ++i) {
            if (out[i] != 0.0f) {
                armed_ = false;
                heard_ = true;
                heardAt_ = Clock::now();
                cv_.notify_all();
                return;
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool armed_ = false, heard_ = false;
    Clock::time_point heardAt_;
};

void BM_PlayerLoad(benchmark::State& state) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    Game game;
    RealMedia media(game.folder, RealMediaOptions{soundFont(1), true});
    media.settle();
    if (state.range(0) == 1) game.playLooping(media);
    runEventLoopFor(500);  // past the start of the piece
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        const auto wall0 = Clock::now();
        runEventLoopFor(3000);
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpu0) / wall;
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_PlayerLoad)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- music against FluidSynth's own renderer ----------------------------------------

const std::filesystem::path kDemoGame = std::filesystem::path(TESSAROON_BINARY_DIR) / "demo-game";

std::filesystem::path demoTheme() { return kDemoGame / "midi" / "Talmoのテーマ.mid"; }

struct ChildRun {
    double cpuSeconds = -1;
    std::uintmax_t outputBytes = 0;
};

// Runs `fluidsynth -F` on `passes` copies of the piece; its processor time and what it wrote.
ChildRun runFluidSynth(const std::filesystem::path& font, const std::filesystem::path& piece, int passes,
                       const std::filesystem::path& output) {
    std::vector<std::string> args{"fluidsynth", "-n", "-i", "-q", "-r", "44100", "-F", output.string(),
                                  "-T", "raw", font.string()};
    for (int i = 0; i < passes; ++i) args.push_back(piece.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ChildRun run;
    const int spawned = posix_spawnp(&pid, "fluidsynth", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::error_code ec;
    run.outputBytes = std::filesystem::file_size(output, ec);
    return run;
}

// FluidSynth's own renderer: the processor time of six passes less that of one, per
// second of the music those five passes hold (16-bit stereo output).
double floorPercent(const std::filesystem::path& font, const std::filesystem::path& piece, double* seconds) {
    QTemporaryDir dir;
    const std::filesystem::path out = std::filesystem::path(dir.path().toStdString()) / "out.raw";
    const ChildRun one = runFluidSynth(font, piece, 1, out);
    const ChildRun six = runFluidSynth(font, piece, 6, out);
    if (one.cpuSeconds < 0 || six.cpuSeconds < 0 || six.outputBytes <= one.outputBytes) return -1;
    *seconds = double(six.outputBytes - one.outputBytes) / 4.0 / audio::kSampleRate / 5.0;
    return 100.0 * (six.cpuSeconds - one.cpuSeconds) / (*seconds * 5.0);
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

void playPieceLooping(RealMedia& media, const QString& path) {
    media.setMusicEndedHandler([&media] {
        if (media.mciSend("Status MIDI1 mode").left(7).toLower() == "stopped") media.mciSend("Play MIDI1 from 0 notify");
    });
    media.mciSend("Open \"" + path + "\" alias MIDI1");
    media.mciSend("Play MIDI1 from 0 notify");
}

// The synthesizer alone: `seconds` of the looping piece pulled straight from the mix.
double synthPercent(const GameFolder& folder, const QString& path, double seconds) {
    RealMedia media(folder, RealMediaOptions{soundFont(1), false});
    media.settle();
    playPieceLooping(media, path);
    std::vector<float> buffer(std::size_t(audio::kDeviceFrames) * audio::kChannels);
    auto pull = [&](double s) {
        for (int done = 0; done < int(s * audio::kSampleRate); done += audio::kDeviceFrames) {
            media.pull(buffer.data(), audio::kDeviceFrames);
            QCoreApplication::sendPostedEvents();
        }
    };
    pull(2.0);  // the instruments' samples are loaded on first use
    const double cpu0 = threadCpuSeconds();
    pull(seconds);
    return 100.0 * (threadCpuSeconds() - cpu0) / seconds;
}

// The sound layer as the player runs it: the device (dummy driver) and the render thread,
// the piece looping through the watch, for `seconds` of wall time; the whole process.
double playerPercent(const GameFolder& folder, const QString& path, double seconds) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    RealMedia media(folder, RealMediaOptions{soundFont(1), true});
    media.settle();
    playPieceLooping(media, path);
    runEventLoopFor(2000);
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    runEventLoopFor(int(seconds * 1000));
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    return 100.0 * (cpuSeconds() - cpu0) / wall;
}

double procCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) {
            stime = std::stod(field);
            break;
        }
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The built player on the demo game (or `game`): past the startup sequence to the title
// screen with its theme looping, then `seconds` of it; the whole process.
double binaryPercent(double seconds, const std::filesystem::path& game = kDemoGame) {
    const std::filesystem::path player = std::filesystem::path(TESSAROON_BINARY_DIR) / "tessaroon";
    if (!std::filesystem::exists(player) || !std::filesystem::exists(demoTheme())) return -1;
    std::string program = player.string(), folder = game.string();
    char* argv[] = {program.data(), folder.data(), nullptr};
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        if (var.rfind("QT_QPA_PLATFORM=", 0) != 0 && var.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
            var.rfind("TESSAROON_", 0) != 0)
            env.push_back(var);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    std::this_thread::sleep_for(std::chrono::seconds(5));  // the title screen comes at 3 s
    const double cpu0 = procCpuSeconds(pid);
    const auto wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu1 = procCpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return cpu0 < 0 || cpu1 < 0 ? -1 : 100.0 * (cpu1 - cpu0) / wall;
}

void BM_MusicCpu(benchmark::State& state) {
    Game game;
    const bool demo = state.range(0) == 1;
    if (demo && !std::filesystem::exists(demoTheme())) {
        state.SkipWithError("the demo game has not been built");
        return;
    }
    const std::filesystem::path piece = demo ? demoTheme() : game.root / "midi" / "title.mid";
    GameFolder folder(piece.parent_path());
    const QString path = folder.prefix() + "\\" + QString::fromStdString(piece.filename().string());
    for (auto _ : state) {
        double seconds = 0;
        const double floor = floorPercent(soundFont(1), piece, &seconds);
        if (floor <= 0) {
            state.SkipWithError("fluidsynth (the command-line renderer) did not run: scripts/install-deps");
            return;
        }
        // Measured alternately and twice each, so a busy machine (or the moment right
        // after a child process) weighs on all of them alike.
        const double player1 = playerPercent(folder, path, 10);
        const double synth = synthPercent(folder, path, 20);
        const double floor2 = floorPercent(soundFont(1), piece, &seconds);
        const double player2 = playerPercent(folder, path, 10);
        const double floorMean = (floor + floor2) / 2;
        const double player = (player1 + player2) / 2;
        state.counters["piece_s"] = seconds;
        state.counters["floor_percent"] = floorMean;
        state.counters["synth_percent"] = synth;
        state.counters["player_percent"] = player;
        state.counters["player_x_floor"] = player / floorMean;
        if (demo) {
            const double binary = (binaryPercent(15) + binaryPercent(15)) / 2;
            state.counters["binary_percent"] = binary;
            state.counters["binary_x_floor"] = binary / floorMean;
        }
    }
}
BENCHMARK(BM_MusicCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The built player on a silent title screen (the demo game without its music), with the
// reader's extras off as they start: the whole process's share of a core over 10 s
// (cpu_percent; goal under 0.3).
void BM_SilentTitleBinary(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path game = std::filesystem::path(dir.path().toStdString()) / "game";
    std::filesystem::copy(kDemoGame, game, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(game / "midi");
    for (auto _ : state) {
        const double percent = binaryPercent(10, game);
        if (percent < 0) {
            state.SkipWithError("the player or the demo game has not been built");
            return;
        }
        state.counters["cpu_percent"] = percent;
    }
}
BENCHMARK(BM_SilentTitleBinary)->Iterations(1)->Unit(benchmark::kSecond);

// The share of a core the process takes while its event loop runs for `ms`.
double idleCpuPercent(int ms) {
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    runEventLoopFor(ms);
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    return 100.0 * (cpuSeconds() - cpu0) / wall;
}

void BM_IdleDevice(benchmark::State& state) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    Game game;
    RealMedia media(game.folder, RealMediaOptions{soundFont(0), true});
    media.output()->waitUntilOpen();
    media.settle();
    media.alert();  // something played, and ended
    runEventLoopFor(1000);
    for (auto _ : state) state.counters["cpu_percent"] = idleCpuPercent(5000);
    state.counters["device_paused"] = media.output()->running() ? 0 : 1;
}
BENCHMARK(BM_IdleDevice)->Iterations(1)->Unit(benchmark::kSecond);

// The idle player's devices with no gamepad (0) and with one connected (1): the goals
// are 0.3 % and 0.5 % of a core.
void BM_IdleGamepad(benchmark::State& state) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    Game game;
    RealMedia media(game.folder, RealMediaOptions{soundFont(0), true});
    media.output()->waitUntilOpen();
    media.settle();
    const int pad = state.range(0) ? test::attachVirtualPad("bench pad") : -1;
    int actions = 0;
    media.pads()->setPadHandler([&](PadEvent) { ++actions; });
    runEventLoopFor(1000);
    for (auto _ : state) state.counters["cpu_percent"] = idleCpuPercent(5000);
    state.SetLabel(state.range(0) ? "a pad connected" : "no pad");
    if (pad >= 0) SDL_JoystickDetachVirtual(pad);
}
BENCHMARK(BM_IdleGamepad)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SoundAfterSilence(benchmark::State& state) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    Game game;
    RealMedia media(game.folder, RealMediaOptions{soundFont(0), true});
    media.output()->waitUntilOpen();
    media.settle();
    FirstSoundProbe probe;
    media.mixer().addSource(&probe);
    const int source = int(state.range(0));
    // A short organ note: its release dies away quickly, so the device soon pauses. Its
    // samples are loaded from the SoundFont on first use: play it once before.
    testing::writeSustainedNoteMidi(game.root / "midi" / "note.mid", testing::kMidiTicksPerSecond / 10);
    const QString note = "Open \"" + game.full("\\midi\\note.mid") + "\" alias MIDI1";
    if (source == 2) {
        media.mciSend(note);
        media.mciSend("Play MIDI1");
        runEventLoopFor(300);
        media.mciSend("Close MIDI1");
    }
    double total = 0, worst = 0;
    for (auto _ : state) {
        // silence: the device pauses
        media.wave(std::nullopt, 1);
        if (source == 2) media.mciSend("Close MIDI1");
        for (int i = 0; i < 400 && media.output()->running(); ++i) runEventLoopFor(5);
        if (media.output()->running()) {
            state.SkipWithError("the device did not pause");
            break;
        }
        runEventLoopFor(20);
        probe.arm();
        const auto requested = Clock::now();
        if (source == 0) media.wave(game.full("\\se\\chime.wav"), 1);
        if (source == 1) media.alert();
        if (source == 2) {
            media.mciSend(note);
            media.mciSend("Play MIDI1");
        }
        const auto heard = probe.waitForSound();
        const double latency = std::chrono::duration<double>(heard - requested).count();
        total += latency;
        worst = std::max(worst, latency);
        state.SetIterationTime(latency);
    }
    media.mixer().removeSource(&probe);
    state.counters["mean_ms"] = 1000 * total / double(state.iterations());
    state.counters["max_ms"] = 1000 * worst;
}
BENCHMARK(BM_SoundAfterSilence)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
