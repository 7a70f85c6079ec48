// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/layout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tess::translation {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The longest start of `word` (whole graphemes, at least one) that fits `width`.
qsizetype fittingPrefix(const QString& word, const Measure& advance, qreal width) {
    std::vector<qsizetype> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) ends.push_back(next);
    if (ends.empty()) return word.size();
    // Widths grow with the prefix: the last end that fits, found by halves.
    std::size_t lo = 0, hi = ends.size();
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (advance(QStringView(word).left(ends[mid])) <= width)
            lo = mid;
        else
            hi = mid;
    }
    return ends[lo];
}

bool isPageBreak(QStringView line) { return line.trimmed() == QStringView(kPageBreak); }

}  // namespace

Advance advanceOf(const QFont& font) {
    return [metrics = QFontMetricsF(font)](QStringView text) { return metrics.horizontalAdvance(text.toString()); };
}

Measure measureOf(const QFont& font) {
    Measure measure(advanceOf(font));
    measure.font = font;
    return measure;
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

namespace {

// Qt's own line breaking: a row ends where Unicode allows a break (after a blank, after a
// hyphen), and a word longer than a row is broken between its characters.
QStringList wrapByQt(const QString& paragraph, const QFont& font, qreal width) {
    QString text = paragraph;
    text.replace(u'\t', u' ');
    if (text.trimmed().isEmpty()) return {QString()};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList rows;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString row = text.mid(line.textStart(), line.textLength());
        // The blanks a row ends in hang past its edge, unseen.
        while (!row.isEmpty() && row.back() == u' ') row.chop(1);
        rows << row;
    }
    layout.endLayout();
    return rows;
}

}  // namespace

QStringList wrapWords(const QString& paragraph, const Measure& advance, qreal width) {
    if (advance.font) return wrapByQt(paragraph, *advance.font, width);
    qsizetype at = 0;
    while (at < paragraph.size() && isBlank(paragraph[at])) ++at;
    QStringList words;
    for (qsizetype end = at; at < paragraph.size(); at = end) {
        while (end < paragraph.size() && !isBlank(paragraph[end])) ++end;
        if (end > at) words << paragraph.mid(at, end - at);
        while (end < paragraph.size() && isBlank(paragraph[end])) ++end;
    }
    if (words.isEmpty()) return {QString()};
    // A translator's indent stays at the start of the paragraph, when it leaves room.
    QString prefix;
    for (QChar c : paragraph) {
        if (!isBlank(c)) break;
        prefix += c;
    }
    qreal prefixWidth = prefix.isEmpty() ? 0 : advance(prefix);
    const qreal space = advance(u" ");

    // Words are measured once each and rows by their sum; a row is then measured whole
    // (kerning and rounding may make it a little wider than its parts), and a last word
    // that does not fit after all goes on to the next row.
    std::vector<qreal> widths(std::size_t(words.size()), -1);
    auto widthOf = [&](qsizetype i) {
        qreal& w = widths[std::size_t(i)];
        if (w < 0) w = advance(words[i]);
        return w;
    };
    QStringList rows;
    QStringList row;
    qreal rowWidth = 0;
    qsizetype i = 0;
    auto commit = [&] {
        QString text = prefix + row.join(u' ');
        while (row.size() > 1 && advance(text) > width) {
            row.removeLast();
            --i;
            text = prefix + row.join(u' ');
        }
        qreal textWidth = advance(text);
        if (!prefix.isEmpty() && textWidth > width) {
            text = row.join(u' ');
            textWidth = advance(text);
        }
        // A lone word the sum let fit but that is wider whole is broken as a long word is.
        if (textWidth > width) {
            for (qsizetype piece = fittingPrefix(text, advance, width); piece < text.size();
                 piece = fittingPrefix(text, advance, width)) {
                rows << text.left(piece);
                text.remove(0, piece);
            }
        }
        rows << text;
        row.clear();
        prefix.clear();
        prefixWidth = 0;
        rowWidth = 0;
    };
    while (i < words.size() || !row.isEmpty()) {
        if (i >= words.size()) {
            commit();
            continue;
        }
        const qreal w = widthOf(i);
        if (!row.isEmpty()) {
            if (rowWidth + space + w <= width) {
                row << words[i++];
                rowWidth += space + w;
            } else {
                commit();  // the word starts the next row
            }
            continue;
        }
        if (prefixWidth + w <= width) {
            row << words[i++];
            rowWidth = prefixWidth + w;
            continue;
        }
        if (!prefix.isEmpty()) {
            prefix.clear();
            prefixWidth = 0;
            continue;
        }
        // A word longer than a whole line: a row of it at a time, the rest goes on.
        QString& word = words[i];
        for (qsizetype piece = fittingPrefix(word, advance, width); piece < word.size();
             piece = fittingPrefix(word, advance, width)) {
            rows << word.left(piece);
            word.remove(0, piece);
        }
        widths[std::size_t(i)] = -1;
        rowWidth = widthOf(i);
        row << words[i++];
    }
    return rows;
}

QList<QStringList> layOutPage(const QStringList& lines, const Measure& advance, const TextBox& box,
                              const Measure* japanese) {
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
            const qreal w = japanese ? (*japanese)(line) : advance(line);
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
    int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    floorPixelSize = std::clamp(floorPixelSize, 1, std::max(1, size));
    size = std::max(size, floorPixelSize);
    for (;; --size) {
        f.setPixelSize(size);
        const QFontMetricsF metrics(f);
        QStringList rows;
        if (isJapanese(text)) {
            rows << text;
        } else {
            const Measure measure = measureOf(f);
            for (const QString& paragraph : text.split(u'\n')) rows << wrapWords(paragraph, measure, box.width());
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
