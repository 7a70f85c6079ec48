// SPDX-License-Identifier: GPL-3.0-or-later
// One full frame of the game fitted to a 3840 x 2160 screen (a factor of about 3.56):
// a transition step and a movie frame each change the whole picture area, and the view
// draws the client area anew, in the sharp way (whole-factor enlargement, then smooth)
// and the smooth way. The floor is a plain smooth scale of the same client picture to
// the same size. The goal is within 2x of the floor.
//
//   BM_PlainSmoothScale   the floor
//   BM_FitFrame/sharp     counter ratio: over the floor's time
//   BM_FitFrame/smooth
#include "app/scaling.h"
#include "app/widgets.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "widget_bench_main.h"

#include <chrono>

namespace tess::test {
namespace {

const QSize kScreen(3840, 2160);

// A picture with detail everywhere, so no scaler finds a shortcut.
QImage busyPicture(int seed) {
    QImage img(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) img.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 5 + seed * 3) & 0xFF, (x ^ y) & 0xFF));
    return img;
}

struct Fitted : FormOverGame {
    std::unique_ptr<WindowScaling> scaling;
    QImage frames[2] = {busyPicture(1), busyPicture(2)};
    QImage target;

    explicit Fitted(ScaleMode mode) {
        // The choices made here are remembered: not among the user's own preferences.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        dir.script({QStringLiteral("text"), QStringLiteral(".k")});
        open();
        scaling = std::make_unique<WindowScaling>(*form, 1, false, [] { return QRect(QPoint(), kScreen); });
        scaling->show();
        scaling->setResizable(true);
        form->resize(kScreen);
        QCoreApplication::processEvents();
        scaling->setMode(mode);
        target = QImage(scaling->view()->viewport()->size(), QImage::Format_RGB32);
    }
    // A new picture in the area, as a transition step or a movie frame brings, and the
    // whole view drawn once.
    void frame(int i) {
        if (i % 2) form->Picture1->showMovieFrame(frames[i % 2]);
        else {
            QPainter(&form->Picture1->image()).drawImage(0, 0, frames[i % 2]);
            form->Picture1->refresh();
        }
        QPainter p(&target);
        scaling->view()->render(&p, QRectF(target.rect()), scaling->view()->viewport()->rect());
    }
};

double floorSeconds(const QImage& client, QSize size) {
    constexpr int kRuns = 10;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
        benchmark::DoNotOptimize(client.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRuns;
}

void BM_PlainSmoothScale(benchmark::State& state) {
    Fitted f(ScaleMode::Smooth);
    const QImage client = f.form->Client->grab().toImage();
    const QSize size = f.scaling->placement().rect().size();
    for (auto _ : state) benchmark::DoNotOptimize(client.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_PlainSmoothScale)->Unit(benchmark::kMillisecond);

void BM_FitFrame(benchmark::State& state) {
    Fitted f(state.range(0) ? ScaleMode::Sharp : ScaleMode::Smooth);
    state.SetLabel(state.range(0) ? "sharp" : "smooth");
    int i = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) f.frame(i++);
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / std::max(i, 1);
    const QImage client = f.form->Client->grab().toImage();
    state.counters["factor"] = f.scaling->placement().factor;
    state.counters["ratio"] = each / floorSeconds(client, f.scaling->placement().rect().size());
}
BENCHMARK(BM_FitFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tess::test

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
