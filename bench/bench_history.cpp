// SPDX-License-Identifier: GPL-3.0-or-later
// The reading history: one step back, from the key to the page painted, on the demo game
// (goal: under 50 ms), and what a full history of 200 pages holds besides the pictures
// on screen anyway (goal: under 2 MB), on a long story of its own with a new picture,
// voice and piece of music every few pages.
//
//   BM_StepBack/demo       time per step back, key to painted page
//   BM_StepBack/long       the same in a 200-page history; counter history_kb
#include "comforts/comforts.h"
#include "platform/cp932.h"
#include "support/form_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include "widget_bench_main.h"

#include <filesystem>

namespace tess::test {
namespace {

namespace fs = std::filesystem;

void copyDemoGame(const fs::path& to) {
    const fs::path demo = fs::path(TESSAROON_BINARY_DIR) / "tests" / "demo-game";
    fs::copy(demo, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void longStory(GameDir& dir) {
    for (int n = 1; n <= 20; ++n)
        dir.picture(QStringLiteral("data/%1.jpg").arg(n, 3, 10, QChar(u'0')).toStdString(),
                    QColor((n * 53) % 256, (n * 97) % 256, (n * 31) % 256));
    QStringList lines;
    for (int page = 0; page < 260; ++page) {
        if (page % 3 == 0) lines << QStringLiteral(".c %1").arg(page / 3 % 20 + 1);
        if (page % 10 == 0) lines << QStringLiteral(".x midi\\%1.mid").arg(page / 10);
        lines << QStringLiteral(".v voice\\%1.wav").arg(page);
        lines << QStringLiteral("これは%1ページ目の文章です。読み返すために残しておく一行目、").arg(page)
              << QStringLiteral("そして二行目もあります。三行目はもう少し長く、台詞のように続きます。");
        lines << QStringLiteral(".");
    }
    std::string bytes;
    for (const QString& l : lines) bytes += encodeCp932(l) + "\r\n";
    dir.write("datafile", bytes);
}

// Bytes the history holds of its own: its entries, their texts and the pages' names and
// captions. A picture is held only for the story's first page, and it is the one that
// was on screen; it is counted apart.
std::size_t historyBytes(const Backlog& backlog, std::size_t* pictures) {
    auto str = [](const QString& s) { return std::size_t(s.capacity()) * sizeof(QChar); };
    std::size_t bytes = 0;
    *pictures = 0;
    for (const Backlog::Entry& e : backlog.entries()) {
        bytes += sizeof(Backlog::Entry) + str(e.text) + str(e.chosen);
        if (!e.page) continue;
        const PageState& p = *e.page;
        bytes += sizeof(PageState) + str(p.pageText) + str(p.shownText) + str(p.captions[0]) + str(p.captions[1]) +
                 str(p.choiceTarget[0]) + str(p.choiceTarget[1]) + str(p.picture.assignedFile) +
                 str(p.picture.areaFile) + str(p.media.musicAlias) + str(p.media.musicFile) + str(p.media.waveLoop) +
                 str(p.media.movieFile) + str(p.voice);
        *pictures += std::size_t(p.picture.assignedHeld.sizeInBytes() + p.picture.areaHeld.sizeInBytes());
    }
    return bytes;
}

struct Reading : FormOverGame {
    std::unique_ptr<tess::Comforts> comforts;

    const int pages;
    explicit Reading(bool demo) : pages(demo ? 30 : Backlog::kPages) {
        if (demo) copyDemoGame(dir.path());
        else longStory(dir);
        open();
        form->SEFlag = form->VoiceFlag = form->BGMFlag = 1;
        for (int i = 0; i < 3; ++i) form->Timer2_Timer();
        comforts = std::make_unique<tess::Comforts>(*form, AutoTiming{});
        form->NewGameImage_Click();
        form->show();
        // Short of the end of either story, where the history ends with it.
        readOn(pages);
    }
    void press(Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier), up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &down);
        QApplication::sendEvent(form.get(), &up);
    }
    // Reads `pages` pages on (taking the first caption of each choice).
    void readOn(int pages) {
        for (int i = 0; i < 1000 && form->storyOpen(); ++i) {
            while (form->EffectKind != 0) form->Timer1_Timer();
            if (comforts->backlog().current() + 1 >= pages) break;
            if (form->lblSel[0]->isVisible() && !form->lblSel[0]->text().isEmpty() && form->imgSel[0]->isVisible())
                press(Qt::Key_1);
            else if (form->imgAhead->isVisible()) press(Qt::Key_Space);
            else break;
        }
    }
};

void BM_StepBack(benchmark::State& state) {
    Reading r(state.range(0) == 1);
    state.SetLabel(state.range(0) == 1 ? "demo" : "long");
    const int pages = r.comforts->backlog().current() + 1;
    int steps = 0;
    if (!r.form->storyOpen()) {
        state.SkipWithError("the story ended before the history was read");
        return;
    }
    for (auto _ : state) {
        if (r.comforts->backlog().before(r.comforts->backlog().current()) < 0) {
            state.PauseTiming();  // read on again as the reader would
            r.readOn(pages);
            state.ResumeTiming();
        }
        r.press(Qt::Key_PageUp);
        r.form->Client->repaint();
        ++steps;
    }
    if (r.comforts->backlog().current() + 1 == pages && steps > 1) state.SkipWithError("no step back was taken");
    std::size_t pictures = 0;
    state.counters["pages"] = pages;
    state.counters["history_kb"] = double(historyBytes(r.comforts->backlog(), &pictures)) / 1024;
    state.counters["held_picture_kb"] = double(pictures) / 1024;
}
BENCHMARK(BM_StepBack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tess::test

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
