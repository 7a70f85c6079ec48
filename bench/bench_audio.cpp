// The sound layer's speed, latency, processor load and memory.
//
//   BM_RenderOneSecond/<font>     time to render one second of a title-theme-like piece
//                                 (0: TimGM6mb, 1: the system GM font, FluidR3 when installed)
//   BM_WaveRequestToFirstSample   from wave() to the device callback mixing its first
//                                 sample (dummy driver); counter latency_frames
//   BM_PlayerLoad/<music>         the whole process's share of one core over 3 s with the
//                                 device running: 0 nothing plays, 1 the piece loops
//                                 (GM font); counters cpu_percent, peak_rss_mb

#include "platform/audio/audio_format.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/game_folder.h"
#include "platform/real_media.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <numbers>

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

void BM_WaveRequestToFirstSample(benchmark::State& state) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    Game game;
    RealMedia media(game.folder, RealMediaOptions{soundFont(0), true});
    media.settle();
    FirstSoundProbe probe;
    media.mixer().addSource(&probe);
    double total = 0;
    for (auto _ : state) {
        media.wave(std::nullopt, 1);
        runEventLoopFor(30);  // let the callback pass over the stop
        probe.arm();
        const auto requested = Clock::now();
        media.wave(game.full("\\se\\chime.wav"), 1);
        const auto heard = probe.waitForSound();
        const double latency = std::chrono::duration<double>(heard - requested).count();
        total += latency;
        state.SetIterationTime(latency);
    }
    media.mixer().removeSource(&probe);
    state.counters["latency_frames"] = total / double(state.iterations()) * audio::kSampleRate;
}
BENCHMARK(BM_WaveRequestToFirstSample)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
