// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the script is read: jumps and save-point scans through a long script against a
// plain read of the same file, and one page turn from the click to the new caption.
#include "app/main_form.h"
#include "platform/cp932.h"
#include "platform/seq_file.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include "widget_bench_main.h"

#include <chrono>
#include <fstream>

namespace tess::test {
namespace {

constexpr int kLines = 100'000;

// A long script: pages of Japanese text with a command line every few lines and the
// target label on the very last line.
std::string longScript() {
    std::string s;
    const std::string text = encodeCp932(QStringLiteral("灯台の明かりが、波の上で静かに揺れていた。"));
    for (int i = 0; i < kLines - 1; ++i) {
        if (i % 5 == 4) s += ".k\r\n";
        else if (i % 50 == 0) s += ".p " + std::to_string(i) + "\r\n";
        else s += text + "\r\n";
    }
    s += ".*target\r\n";
    return s;
}

struct Game : FormOverGame {
    explicit Game(const std::string& script) {
        dir.write("datafile", script);
        open();
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
        form->NewGameImage_Click();
    }
};

// The floor: reading the same file and splitting it into lines.
size_t plainReadSplitLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) n += line.size();
    return n;
}

// The floor's mean time in this run, for the ratio each scan reports.
double plainReadSeconds(const std::filesystem::path& path) {
    constexpr int kRuns = 50;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) benchmark::DoNotOptimize(plainReadSplitLines(path));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRuns;
}

void reportRatio(benchmark::State& state, double floorSeconds, std::chrono::steady_clock::time_point t0) {
    const double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                       static_cast<double>(state.iterations());
    state.counters["x_plain_read"] = per / floorSeconds;
}

void BM_PlainReadSplitLines(benchmark::State& state) {
    Game g(longScript());
    const auto path = g.dir.path() / "datafile";
    for (auto _ : state) benchmark::DoNotOptimize(plainReadSplitLines(path));
}
BENCHMARK(BM_PlainReadSplitLines)->Unit(benchmark::kMillisecond);

// A jump to a label on the last line: rewind and scan the open script.
void BM_JumpToLastLineLabel(benchmark::State& state) {
    Game g(longScript());
    const double floor = plainReadSeconds(g.dir.path() / "datafile");
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool found = g.form->JumpToLabel(QStringLiteral("*target"));
        if (!found) state.SkipWithError("label not found");
    }
    reportRatio(state, floor, t0);
}
BENCHMARK(BM_JumpToLastLineLabel)->Unit(benchmark::kMillisecond);

// A resume-style scan: open the script afresh and look for a save-point marker that is
// not there, so every line is passed.
void BM_OpenAndScanForSavePoint(benchmark::State& state) {
    Game g(longScript());
    const auto path = g.dir.path() / "datafile";
    const QString marker = QStringLiteral("p 123456");
    const double floor = plainReadSeconds(path);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto file = LineReader::open(path);
        bool found = false;
        while (!file->atEnd()) {
            const std::string_view raw = file->readLine();
            if (!raw.empty() && raw.front() == '.' && decodeCp932(raw.substr(1)) == marker) found = true;
        }
        benchmark::DoNotOptimize(found);
    }
    reportRatio(state, floor, t0);
}
BENCHMARK(BM_OpenAndScanForSavePoint)->Unit(benchmark::kMillisecond);

// One click of the advance button over a page of ten text lines.
void BM_PageTurnTenLines(benchmark::State& state) {
    std::string script;
    const std::string text = encodeCp932(QStringLiteral("「こんばんは。今日も海がきれいですね」と、タルモは言った。"));
    for (int page = 0; page < 2000; ++page) {
        for (int i = 0; i < 10; ++i) script += text + "\r\n";
        script += ".k\r\n";
    }
    Game g(script);
    g.form->show();
    for (auto _ : state) {
        if (g.form->ScenarioFile->atEnd()) {
            state.PauseTiming();
            g.form->NewGame_Click();
            state.ResumeTiming();
        }
        g.form->imgAhead_Click();
        benchmark::DoNotOptimize(g.form->Label1->text().size());
    }
}
BENCHMARK(BM_PageTurnTenLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tess::test

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
