// SPDX-License-Identifier: GPL-3.0-or-later
// What a translation costs. Loading: a PO file of 20,000 entries (the goal is under
// 100 ms). Showing: a translated page, laid out by words into the text window and drawn,
// against the same page drawn in Japanese (the goal is within 1.5 times).
#include "app/design_art.h"
#include "app/japanese_label.h"
#include "translation/catalog.h"
#include "translation/gettext_po.h"
#include "translation/layout.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace tess::translation;

// The PO file is written once, before the timed loop, so only Catalog::read is measured. Labels
// take i / 50, giving 400 scenes of 50 entries each; for example, i = 1234 gives "*scene24|1". The
// picture number is i % 250 + 1, padded to three digits, so i = 1234 gives "data\235.jpg".
void BM_LoadCatalogOf20000Entries(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/big.po")).toStdString();
    std::vector<PoEntryOut> entries;
    for (int i = 0; i < 20000; ++i) {
        const QString label = QStringLiteral("*scene%1").arg(i / 50);
        entries.push_back({label + QStringLiteral("|1"),
                           QStringLiteral("灯台のてっぺんにつくと、空はもう群青色だった。その%1").arg(i),
                           QStringLiteral("When she reached the top of the lighthouse, the sky was deep blue. %1").arg(i),
                           {QStringLiteral("datafile:%1").arg(i * 3 + 1)},
                           QStringLiteral("Picture: data\\%1.jpg").arg(i % 250 + 1, 3, 10, QChar(u'0'))});
    }
    // The header declares UTF-8 for the Japanese and English text. writePoFile reports failure by
    // returning a message, and an empty message means the file was written.
    const QString problem = writePoFile(path,
                                        QStringLiteral("Language: en\nMIME-Version: 1.0\n"
                                                       "Content-Type: text/plain; charset=UTF-8\n"
                                                       "Content-Transfer-Encoding: 8bit\n"),
                                        {}, false, entries);
    // If the file could not be written, the run is marked as failed rather than timing reads of a
    // missing file.
    if (!problem.isEmpty()) {
        state.SkipWithError(problem.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        auto read = Catalog::read(path);
        // Catalog::read returns a variant, and anything other than a Catalog stops the benchmark
        // with an error.
        if (!std::holds_alternative<Catalog>(read)) {
            state.SkipWithError("the catalog did not load");
            return;
        }
        // Reading translatedCount keeps the compiler from discarding the parsed catalog.
        benchmark::DoNotOptimize(std::get<Catalog>(read).translatedCount());
    }
}
BENCHMARK(BM_LoadCatalogOf20000Entries)->Unit(benchmark::kMillisecond);

// These are the same three lines in both languages, so the two page benchmarks draw equal content.
const QStringList kJapanesePage = {QStringLiteral("タルモは手すりにもたれて、星の海と光の海を見た。"),
                                   QStringLiteral("「おかえりなさい、みんな」"),
                                   QStringLiteral("船のあかりが、ひとつ、またひとつ港へもどってくる。")};
const QStringList kEnglishPage = {
    QStringLiteral("Talmo leaned on the railing and looked out at the sea of stars and the sea of light."),
    QStringLiteral("“Welcome home, everyone.”"),
    QStringLiteral("One by one, the lights of the boats came back into the harbour.")};

// The text window: 645 x 105, drawn into a picture as the window would draw it.
struct TextWindow {
    // The label draws into the picture below, and both are 645 x 105.
    tess::JapaneseLabel label;
    QImage target{645, 105, QImage::Format_RGB32};
    explicit TextWindow(const QFont& font) {
        label.setFont(font);
        // Plain text with word wrap lets the label break lines itself; the Japanese page depends
        // on this.
        label.setTextFormat(Qt::PlainText);
        label.setWordWrap(true);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label.resize(645, 105);
    }
    // Each call sets the text and renders the whole label, so the time covers Qt's own layout and
    // painting.
    void show(const QString& text) {
        label.setText(text);
        label.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
};

void BM_JapanesePageDrawn(benchmark::State& state) {
    TextWindow window(tess::art::gothicFont(24));
    // The Japanese page gets no layout step, only CRLF-joined lines with a trailing CRLF, as the
    // label receives them.
    const QString text = kJapanesePage.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    for (auto _ : state) window.show(text);
}
BENCHMARK(BM_JapanesePageDrawn)->Unit(benchmark::kMicrosecond);

void BM_TranslatedPageLaidOutAndDrawn(benchmark::State& state) {
    const QFont font = latinFont(24);
    TextWindow window(font);
    // The box height in lines comes from the 105-pixel window and the font, so a taller font gives
    // fewer lines per page.
    const TextBox box{645, linesIn(105, font)};
    // The window keeps one measure for its font, from page to page.
    const Measure measure = measureOf(font);
    for (auto _ : state) {
        const auto pages = layOutPage(kEnglishPage, measure, box);
        // Only the first page is drawn, with its lines joined by newlines, so the label's own wrap
        // should have nothing left to break.
        window.show(pages.first().join(u'\n'));
    }
}
BENCHMARK(BM_TranslatedPageLaidOutAndDrawn)->Unit(benchmark::kMicrosecond);

// This is the layout alone, so drawing time can be told apart from the combined benchmark above.
void BM_TranslatedPageLaidOut(benchmark::State& state) {
    const QFont font = latinFont(24);
    const TextBox box{645, linesIn(105, font)};
    const Measure measure = measureOf(font);
    for (auto _ : state) benchmark::DoNotOptimize(layOutPage(kEnglishPage, measure, box));
}
BENCHMARK(BM_TranslatedPageLaidOut)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set only when none is chosen, so a caller's QT_QPA_PLATFORM still
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before any benchmark builds a widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
