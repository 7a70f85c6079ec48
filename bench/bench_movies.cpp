// SPDX-License-Identifier: GPL-3.0-or-later
// Movie playback's processor load and start latency, measured against FFmpeg's own
// command-line player decoding the same file in the same run.
//
//   BM_DecodeCinepak640       our decoder taking every frame (and the sound) of a 640 x 480
//                             Cinepak movie; counters ours_ms_per_frame, ffmpeg_ms_per_frame
//                             (`ffmpeg -threads 1 -i F -f null -`) and ratio
//   BM_PlayerWhileMoviePlays  the whole process (sound device, music thread, movie, Qt
//                             painting) over the movie's six seconds at 15 fps with sound,
//                             against `ffmpeg -re` decoding it to null for the same time;
//                             counters ours_cpu_percent, ffmpeg_cpu_percent, ratio, and
//                             idle_cpu_percent (the process before the movie) with
//                             movie_over_idle_ratio (what the movie adds, against ffmpeg)
//   BM_StartLatency           from "Play" (and from the first command of the load) to the
//                             first frame painted; counters play_to_paint_ms, load_to_paint_ms
//
// The test movie is written once into the build folder (Cinepak encodes slowly).

#include "app/widgets.h"
#include "avi_writer/avi_writer.h"
#include "platform/game_folder.h"
#include "platform/real_media.h"
#include "platform/video/movie_control.h"
#include "platform/video/movie_decoder.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using namespace tess;
using Clock = std::chrono::steady_clock;

constexpr int kFps = 15;
constexpr int kFrames = 90;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A scene that keeps changing everywhere, so the codec has real work on every frame.
QImage scene(int i) {
    QImage img(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < 640; ++x) {
            const double v = std::sin(x / 37.0 + i * 0.21) + std::sin(y / 23.0 - i * 0.13) +
                             std::sin((x + y) / 51.0 + i * 0.07);
            line[x] = qRgb(int(127 + 40 * v), int(127 + 35 * std::sin(v + i * 0.05) * 3), int(127 - 40 * v));
        }
    }
    return img;
}

const std::filesystem::path& movieFile() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path f = std::filesystem::path(TESSAROON_BENCH_DATA) / "cinepak-640x480-15fps.avi";
        if (std::filesystem::exists(f)) return f;
        std::filesystem::create_directories(f.parent_path());
        avi::Movie m;
        m.videoCodec = "cinepak";
        m.width = 640;
        m.height = 480;
        m.fps = kFps;
        m.frames = kFrames;
        m.picture = scene;
        m.soundCodec = "pcm_s16le";
        m.sampleRate = 22050;
        for (int k = 0; k < 22050 * kFrames / kFps; ++k)
            m.samples.push_back(int16_t(8000 * std::sin(2 * 3.14159265358979 * 330 * k / 22050.0)));
        std::fprintf(stderr, "writing the 640 x 480 Cinepak test movie once (about half a minute)...\n");
        std::string error;
        if (!avi::write(f.string() + ".part", m, &error)) throw std::runtime_error(error);
        std::filesystem::rename(f.string() + ".part", f);
        return f;
    }();
    return file;
}

// Runs ffmpeg with `args` and returns the processor seconds it reports for its work
// (-benchmark measures the decoding, not the program's start).
double ffmpegCpuSeconds(const std::string& args) {
    const std::string command = "ffmpeg -hide_banner -nostdin -nostats -benchmark " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return NAN;
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    std::smatch m;
    static const std::regex bench(R"(utime=([0-9.]+)s stime=([0-9.]+)s)");
    if (!std::regex_search(output, m, bench)) return NAN;
    return std::stod(m[1]) + std::stod(m[2]);
}

void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_DecodeCinepak640(benchmark::State& state) {
    const auto file = movieFile();
    std::vector<float> sink(44100 * 2 * 20);
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        auto decoder = video::MovieDecoder::open(file);
        if (!decoder) {
            state.SkipWithError("the movie does not open");
            return;
        }
        while (!decoder->videoDone()) {
            decoder->waitUntilIdle();
            decoder->takeDue(1e9);
            decoder->readSound(sink.data(), 44100 * 20);
        }
        const double ours = cpuSeconds() - cpu0;
        const double ffmpeg = ffmpegCpuSeconds("-threads 1 -i '" + file.string() + "' -f null -");
        state.counters["ours_ms_per_frame"] = 1000 * ours / kFrames;
        state.counters["ffmpeg_ms_per_frame"] = 1000 * ffmpeg / kFrames;
        state.counters["ratio"] = ours / ffmpeg;
    }
}
BENCHMARK(BM_DecodeCinepak640)->Iterations(3)->Unit(benchmark::kMillisecond);

struct Player {
    GameFolder folder{movieFile().parent_path()};
    RealMedia media{folder};
    PictureBox window{nullptr};

    Player() {
        window.resize(645, 483);
        window.show();
        media.addDisplayWindow(QStringLiteral("Picture1"), &window);
        media.settle();
    }
    void load() {
        media.movieCommand(QStringLiteral("Close"));
        media.movieSet(QStringLiteral("DeviceType"), QStringLiteral("AVIVideo"));
        media.movieSet(QStringLiteral("FileName"),
                       folder.prefix() + QLatin1Char('\\') + QString::fromStdString(movieFile().filename().string()));
        media.movieSet(QStringLiteral("hWndDisplay"), QStringLiteral("Picture1"));
        media.movieCommand(QStringLiteral("Open"));
        media.movieCommand(QStringLiteral("Sound"));
        media.movieCommand(QStringLiteral("Prev"));
    }
};

void BM_PlayerWhileMoviePlays(benchmark::State& state) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    Player player;
    runEventLoopFor(300);
    for (auto _ : state) {
        // The same process with nothing playing: the sound device runs all the time.
        const double idle0 = cpuSeconds();
        runEventLoopFor(3000);
        const double idle = (cpuSeconds() - idle0) / 3.0;
        player.load();
        const double cpu0 = cpuSeconds();
        const auto wall0 = Clock::now();
        player.media.movieCommand(QStringLiteral("Play"));
        while (player.media.movieMode() == video::kModePlaying) runEventLoopFor(50);
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        const double ours = (cpuSeconds() - cpu0) / wall;
        const double ffmpeg = ffmpegCpuSeconds("-re -threads 1 -i '" + movieFile().string() + "' -f null -") /
                              (double(kFrames) / kFps);
        state.counters["ours_cpu_percent"] = 100 * ours;
        state.counters["ffmpeg_cpu_percent"] = 100 * ffmpeg;
        state.counters["ratio"] = ours / ffmpeg;
        state.counters["idle_cpu_percent"] = 100 * idle;
        state.counters["movie_over_idle_ratio"] = (ours - idle) / ffmpeg;
        state.counters["seconds_played"] = wall;
    }
}
BENCHMARK(BM_PlayerWhileMoviePlays)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Notes the first paint of any window inside the display window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* display) : display_(display) {}
    std::optional<Clock::time_point> at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!at && event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w != display_ && w->parentWidget() == display_) at = Clock::now();
        }
        return false;
    }

private:
    QWidget* display_;
};

void BM_StartLatency(benchmark::State& state) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    Player player;
    runEventLoopFor(300);
    double play = 0, load = 0;
    int n = 0;
    for (auto _ : state) {
        FirstPaint paint(&player.window);
        qApp->installEventFilter(&paint);
        const auto t0 = Clock::now();
        player.load();
        const auto t1 = Clock::now();
        player.media.movieCommand(QStringLiteral("Play"));
        while (!paint.at && Clock::now() - t0 < std::chrono::seconds(2))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        qApp->removeEventFilter(&paint);
        if (!paint.at) {
            state.SkipWithError("no frame painted");
            return;
        }
        play += std::chrono::duration<double, std::milli>(*paint.at - t1).count();
        load += std::chrono::duration<double, std::milli>(*paint.at - t0).count();
        ++n;
        player.media.movieCommand(QStringLiteral("Close"));
        runEventLoopFor(20);
    }
    state.counters["play_to_paint_ms"] = play / n;
    state.counters["load_to_paint_ms"] = load / n;
}
BENCHMARK(BM_StartLatency)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
