// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/layout.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <cmath>

namespace tess::translation {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The longest start of `word` (whole graphemes, at least one) that fits `width`.
qsizetype fittingPrefix(QStringView word, const Advance& advance, qreal width) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word.data(), word.size());
    qsizetype best = graphemes.toNextBoundary();
    if (best <= 0) return word.size();
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        if (advance(word.left(next)) > width) break;
        best = next;
    }
    return best;
}

bool isPageBreak(QStringView line) { return line.trimmed() == QStringView(kPageBreak); }

}  // namespace

Advance advanceOf(const QFont& font) {
    return [metrics = QFontMetricsF(font)](QStringView text) { return metrics.horizontalAdvance(text.toString()); };
}

bool isJapanese(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) ||  // kana
            (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF66 && u <= 0xFF9F))  // half-width kana
            return true;
    }
    return false;
}

QStringList wrapWords(const QString& paragraph, const Advance& advance, qreal width) {
    QStringList rows;
    QString row;
    // A translator's indent stays at the start of the paragraph.
    qsizetype at = 0;
    while (at < paragraph.size() && isBlank(paragraph[at])) ++at;
    QString indent = paragraph.left(at);
    if (advance(indent) >= width) indent.clear();
    row = indent;
    bool rowHasWord = false;
    while (at < paragraph.size()) {
        qsizetype end = at;
        while (end < paragraph.size() && !isBlank(paragraph[end])) ++end;
        QString word = paragraph.mid(at, end - at);
        at = end;
        while (at < paragraph.size() && isBlank(paragraph[at])) ++at;
        if (rowHasWord) {
            const QString candidate = row + u' ' + word;
            if (advance(candidate) <= width) {
                row = candidate;
                continue;
            }
            rows << row;
            row.clear();
            rowHasWord = false;
        }
        // The word starts a row: whole when it fits, else in pieces of a row each.
        while (advance(row + word) > width) {
            if (!row.isEmpty() && !rowHasWord) {
                // An indent that leaves no room for the word goes.
                row.clear();
                continue;
            }
            const qsizetype piece = fittingPrefix(word, advance, width);
            if (piece >= word.size()) break;
            rows << word.left(piece);
            word.remove(0, piece);
        }
        row += word;
        rowHasWord = true;
    }
    if (rowHasWord || rows.isEmpty()) rows << (rowHasWord ? row : QString());
    return rows;
}

QList<QStringList> layOutPage(const QStringList& lines, const Advance& advance, const TextBox& box) {
    const int perPage = std::max(1, box.lines);
    QList<QStringList> pages{QStringList()};
    int used = 0;
    auto place = [&](const QString& row, int height) {
        if (used > 0 && used + height > perPage) {
            pages.append(QStringList());
            used = 0;
        }
        pages.last() << row;
        used += height;
    };
    for (const QString& line : lines) {
        if (isJapanese(line)) {
            const qreal w = advance(line);
            const int height = box.width > 0 ? std::max(1, int(std::ceil(w / box.width - 1e-9))) : 1;
            place(line, height);
            continue;
        }
        for (const QString& paragraph : line.split(u'\n')) {
            if (isPageBreak(paragraph)) {
                if (used > 0) {
                    pages.append(QStringList());
                    used = 0;
                }
                continue;
            }
            for (const QString& row : wrapWords(paragraph, advance, box.width)) place(row, 1);
        }
    }
    if (pages.size() > 1 && pages.last().isEmpty()) pages.removeLast();
    return pages;
}

FittedCaption fitCaption(const QString& text, const QFont& font, QSizeF box, int floorPixelSize) {
    QFont f = font;
    int size = f.pixelSize() > 0 ? f.pixelSize() : int(std::lround(QFontMetricsF(f).height()));
    floorPixelSize = std::min(floorPixelSize, size);
    for (;; --size) {
        f.setPixelSize(size);
        const QFontMetricsF metrics(f);
        QStringList rows;
        if (isJapanese(text)) {
            rows << text;
        } else {
            const Advance advance = advanceOf(f);
            for (const QString& paragraph : text.split(u'\n')) rows << wrapWords(paragraph, advance, box.width());
        }
        const qreal height = metrics.lineSpacing() * (rows.size() - 1) + metrics.height();
        bool wide = false;
        for (const QString& r : rows) wide = wide || metrics.horizontalAdvance(r) > box.width();
        const bool fits = height <= box.height() && !wide;
        if (fits || size <= floorPixelSize) return {rows, size, fits};
    }
}

QFont latinFont(int japanesePixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    // DejaVu Sans is large for its pixel size beside a Japanese Gothic: five sixths of
    // the Japanese size gives Latin text the same colour on the page.
    font.setPixelSize(std::max(1, int(std::lround(japanesePixelSize * 5.0 / 6.0))));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

int linesIn(qreal height, const QFont& font) {
    const QFontMetricsF metrics(font);
    if (metrics.lineSpacing() <= 0) return 1;
    // The last line needs only its own height, not the spacing after it.
    return std::max(1, int(std::floor((height - metrics.height()) / metrics.lineSpacing())) + 1);
}

}  // namespace tess::translation
