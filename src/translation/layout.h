// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laying translated text out in a window made for Japanese.
//
// Latin text is wrapped by words to the text window's width (a word is broken only when
// it is longer than a whole line), and a page that needs more lines than the window
// shows is split into several pages, each shown until the next advance. A translator
// breaks a line with a line end in the translation, and a page with a line that holds
// only kPageBreak. Japanese lines (an untranslated line shown in the original) keep the
// window's own line breaking: they are passed through whole and only counted.

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tess::translation {

// A line of a translation that holds only this starts a new page there.
inline constexpr char16_t kPageBreak[] = u"---page---";

// The width a string takes when drawn in the text's font.
using Advance = std::function<qreal(QStringView)>;
Advance advanceOf(const QFont& font);

// How the layout measures. With a font, a paragraph is broken by Qt's own text layout
// (break opportunities as Unicode defines them for any script, widths as drawn), which
// shapes it once; a bare width function (what the tests give) has words measured one by
// one and rows checked whole.
struct Measure {
    Measure(Advance width) : exact(std::move(width)) {}
    qreal operator()(QStringView s) const { return exact(s); }
    Advance exact;
    std::optional<QFont> font;
};
Measure measureOf(const QFont& font);

// The text window as a layout sees it.
struct TextBox {
    qreal width = 0;
    int lines = 1;  // how many lines it shows
};

// True for a line of Japanese (it holds kana or kanji), which keeps its own breaking.
bool isJapanese(QStringView text);

// One paragraph of Latin text wrapped by words to `width`.
QStringList wrapWords(const QString& paragraph, const Measure& measure, qreal width);

// The lines of one page as the story gives them (each a translation or an original
// line), laid out in pages of at most box.lines lines. Always at least one page. A
// Japanese line counts as the lines it takes at the box's width in `japanese` (the
// window's own font; without it, in `measure`).
QList<QStringList> layOutPage(const QStringList& lines, const Measure& measure, const TextBox& box,
                              const Measure* japanese = nullptr);

// A caption fitted to its label: wrapped to the label's width, then made smaller, down
// to `floorPixelSize`, until its lines fit the label's height. The text is never cut:
// when even the floor size does not fit, `fits` is false and the caller makes room.
struct FittedCaption {
    QStringList lines;
    int pixelSize = 0;
    bool fits = true;
};
FittedCaption fitCaption(const QString& text, const QFont& font, QSizeF box, int floorPixelSize);

// The proportional font Latin translations are shown in (DejaVu Sans, which the package
// depends on), at a pixel size that sits well beside the window's Japanese text of
// `japanesePixelSize`, falling back to the Japanese font for anything it lacks.
QFont latinFont(int japanesePixelSize);

// How many lines of `font` a box of `height` pixels shows (at least one).
int linesIn(qreal height, const QFont& font);

}  // namespace tess::translation
