// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing the text window costs when its caption holds runs of ideographic spaces
// (our own layout) against Qt's label drawing the same caption.
#include "app/japanese_label.h"
#include "app/design_art.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// The caption: a sentence, 61 ideographic spaces (U+3000), then a word, so the wrapping has to
// deal with a long run of wide spaces.
const QString kNotice = QStringLiteral("お知らせ：現在、Lindenfrostを鋭意製作中！発売を楽しみにおまちください。") +
                        QString(61, QChar(0x3000)) + QStringLiteral("Plumewick");

// Both labels get the same font, wrapping, alignment and size, so only their drawing differs; each
// iteration renders the whole label into an image of its own size.
template <typename Label>
void drawCaption(benchmark::State& state) {
    Label label(kNotice);
    label.setFont(tess::art::gothicFont(24));
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.resize(645, 105);
    QImage target(label.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        label.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_TextWindowWithWideSpaces(benchmark::State& state) { drawCaption<tess::JapaneseLabel>(state); }
void BM_QtLabelSameCaption(benchmark::State& state) { drawCaption<QLabel>(state); }

BENCHMARK(BM_TextWindowWithWideSpaces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtLabelSameCaption)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The QApplication has to exist before any label is made.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
