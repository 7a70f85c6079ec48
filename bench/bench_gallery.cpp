// SPDX-License-Identifier: GPL-3.0-or-later
// How long one page of the gallery takes: 16 thumbnails read from disk, decoded and drawn
// into the picture area (and painted once), against 16 plain reads and decodes of the
// same JPEG files. The goal is under 20 ms per page.
#include "app/main_form.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include "widget_bench_main.h"

#include <chrono>
#include <fstream>

namespace tess::test {
namespace {

constexpr int kPictures = 32;  // two pages to turn between

QString thumbPath(const GameDir& dir, int n) {
    return dir.qpath() + QStringLiteral("/data/smallsize/%1.jpg").arg(n, 3, 10, QChar(u'0'));
}

// Thumbnails with detail in every row and column, as real pictures have, so the decoder
// does the work it does on the game's files.
void writeThumbnails(const GameDir& dir) {
    for (int n = 1; n <= kPictures; ++n) {
        QImage img(160, 120, QImage::Format_RGB32);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) img.setPixel(x, y, qRgb((x * 7 + n * 13) & 0xFF, (y * 5 + n) & 0xFF, (x ^ y) & 0xFF));
        const auto p = dir.path() / "data" / "smallsize";
        std::filesystem::create_directories(p);
        img.save(thumbPath(dir, n), "JPG", 90);
    }
}

struct Gallery : FormOverGame {
    Gallery() {
        writeThumbnails(dir);
        std::string rec = std::to_string(kPictures) + "\r\n";
        for (int n = 1; n <= kPictures; ++n) rec += "#TRUE#\r\n";
        dir.write("cgmode.dat", rec);
        dir.write("endlist.dat", "4\r\n1\r\n1\r\n1\r\n1\r\n");
        open();
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
        form->show();
        form->CGImage_Click();
    }
};

// The floor: the same 16 files read whole and decoded, nothing drawn.
int plainReadAndDecode(const GameDir& dir, int first) {
    int pixels = 0;
    for (int n = first; n < first + 16; ++n) {
        std::ifstream in(thumbPath(dir, n).toStdString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QImage img;
        img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
        pixels += img.width() * img.height();
    }
    return pixels;
}

double plainSeconds(const GameDir& dir) {
    constexpr int kRuns = 50;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) benchmark::DoNotOptimize(plainReadAndDecode(dir, 1 + 16 * (i % 2)));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRuns;
}

void BM_PlainReadAndDecode16(benchmark::State& state) {
    Gallery g;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(plainReadAndDecode(g.dir, 1 + 16 * (i++ % 2)));
}
BENCHMARK(BM_PlainReadAndDecode16)->Unit(benchmark::kMillisecond);

// One press of the page buttons, forward and back in turn, through to the painted window.
void BM_GalleryPageTurn(benchmark::State& state) {
    Gallery g;
    const double floor = plainSeconds(g.dir);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (g.form->CGPageStart == 1) g.form->CGGo_Click();
        else g.form->CGBack_Click();
        benchmark::DoNotOptimize(g.form->Picture1->image().constBits());
    }
    const double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                       static_cast<double>(state.iterations());
    state.counters["x_plain_read_decode"] = per / floor;
    state.counters["under_20ms"] = per < 0.020 ? 1 : 0;
}
BENCHMARK(BM_GalleryPageTurn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tess::test

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
