// SPDX-License-Identifier: GPL-3.0-or-later
// How long one transition frame takes to compose at 640 x 480, for each kind, against a
// plain full-frame copy of the same picture. The flip is the costly one (a black fill and
// 27 scaled strip copies); a tick has 50 ms, and the goal is under 1 ms per frame.
#include "pictures/stretch_copy.h"
#include "pictures/transition_frames.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace tess {
namespace {

// Two different pictures with detail in every row and column.
QImage picture(int seed) {
    QImage img(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
    for (int y = 0; y < kAreaHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kAreaWidth; ++x) line[x] = qRgb((x * 7 + seed) & 0xFF, (y * 3 + seed) & 0xFF, (x ^ y) & 0xFF);
    }
    return img;
}

struct Pictures {
    QImage incoming = picture(11);
    QImage outgoing = picture(97);
    QImage area = picture(0);
};

// The floor: the whole picture copied into the area, row by row.
void plainCopy(QImage& area, const QImage& source) {
    uchar* dst = area.bits();
    const uchar* src = source.constBits();
    std::memcpy(dst, src, static_cast<size_t>(source.sizeInBytes()));
}

double plainCopySeconds(Pictures& p) {
    constexpr int kRuns = 2000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        plainCopy(p.area, p.outgoing);
        benchmark::DoNotOptimize(p.area.constBits());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRuns;
}

void BM_PlainCopy(benchmark::State& state) {
    Pictures p;
    for (auto _ : state) {
        plainCopy(p.area, p.outgoing);
        benchmark::DoNotOptimize(p.area.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

// One whole transition, frame after frame, as the ticks draw it; the time reported is
// per frame, with the plain copy's time in this run as the ratio's unit.
void BM_TransitionFrame(benchmark::State& state) {
    const auto kind = static_cast<TransitionKind>(state.range(0));
    Pictures p;
    const int frames = frameCount(kind);
    const double floor = plainCopySeconds(p);
    int frame = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drawFrame(p.area, transitionFrame(kind, frame), p.incoming, p.outgoing);
        benchmark::DoNotOptimize(p.area.constBits());
        benchmark::ClobberMemory();
        frame = (frame + 1) % frames;
    }
    const double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                            static_cast<double>(state.iterations());
    state.SetLabel(kind == TransitionKind::Squeeze ? "squeeze" : kind == TransitionKind::Shrink ? "shrink" : "flip");
    state.counters["plain_copy_us"] = floor * 1e6;
    state.counters["x_plain_copy"] = perFrame / floor;
}
BENCHMARK(BM_TransitionFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The flip's heaviest frame alone: s = 1, 27 strips 23 columns wide.
void BM_FlipWidestStrips(benchmark::State& state) {
    Pictures p;
    const auto ops = transitionFrame(TransitionKind::Flip, 0);
    for (auto _ : state) {
        drawFrame(p.area, ops, p.incoming, p.outgoing);
        benchmark::DoNotOptimize(p.area.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlipWidestStrips)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tess

BENCHMARK_MAIN();
