// SPDX-License-Identifier: GPL-3.0-or-later
#include "comforts/page_text.h"

namespace tess {

namespace {

QStringList linesOf(const QString& page) {
    QString text = page;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

// A letter or digit of an alphabet (Latin, Greek, Cyrillic), not of Japanese.
bool latin(QChar c) { return c.unicode() < 0x2000 && c.isLetterOrNumber(); }
// Where a sentence of a translation runs on from one line to the next: a line that ends
// a word or a sentence, and one that begins a word or a quotation.
bool endsLatin(QChar c) { return latin(c) || QStringView(u".,;:!?\"')]\u201D\u2019").contains(c); }
bool beginsLatin(QChar c) { return latin(c) || QStringView(u"\"'([\u201C\u2018").contains(c); }

}  // namespace

QString pageForTools(const QString& page) { return linesOf(page).join(QLatin1Char('\n')); }

QString pageAsOneLine(const QString& page) {
    QString line;
    for (const QString& part : linesOf(page)) {
        if (!line.isEmpty() && !part.isEmpty() && endsLatin(line.back()) && beginsLatin(part.front())) line += QLatin1Char(' ');
        line += part;
    }
    return line;
}

QString captionsForTools(const QStringList& captions) {
    QStringList shown;
    for (const QString& c : captions)
        if (!c.trimmed().isEmpty()) shown << c;
    return shown.join(QLatin1Char('\n'));
}

}  // namespace tess
