// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/shown_page.h"

#include "translation/layout.h"

namespace tess::translation {

QList<PageLine> pageLinesOf(const QString& pageText, const std::vector<std::uint64_t>& offsets) {
    QString text = pageText;
    // This lets the split below work on '\n' alone, with no '\r' left at the end of a part.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList parts = text.split(QLatin1Char('\n'));
    // Text that ends in a line end splits into a last empty part, which is dropped here. An empty
    // page splits into one empty part, so it gives no lines.
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    QList<PageLine> lines;
    lines.reserve(parts.size());
    const qsizetype fromScript = std::min<qsizetype>(parts.size(), qsizetype(offsets.size()));
    const qsizetype first = parts.size() - fromScript;
    const std::size_t skipped = offsets.size() - std::size_t(fromScript);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        PageLine line{parts[i], std::nullopt};
        if (i >= first) line.offset = offsets[skipped + std::size_t(i - first)];
        lines.append(line);
    }
    return lines;
}

namespace {

LineStanding standingOf(const ActiveTranslation& translation, const PageLine& line) {
    if (!translation.active() || !line.offset) return LineStanding::Plain;
    const ScriptEntry* entry = translation.entry(*line.offset);
    if (!entry) return LineStanding::Plain;  // a blank line: nothing to translate
    // The catalog's four standings map one for one onto the shown standings.
    switch (translation.state().catalog->standing(*entry)) {
    case Catalog::Standing::Translated: return LineStanding::Translated;
    case Catalog::Standing::Fuzzy: return LineStanding::Fuzzy;
    case Catalog::Standing::Untranslated: return LineStanding::Untranslated;
    case Catalog::Standing::Missing: return LineStanding::Missing;
    }
    // This is reached only by a value outside the four named ones.
    return LineStanding::Plain;
}

}  // namespace

// One pass builds both lists: the lines as shown and the originals that may go under them. The
// choice of `showing` is made only after the pass, once it is known whether any line had a
// translation.
QList<ShownLine> shownLines(const QList<PageLine>& lines, const ActiveTranslation& translation, Showing showing) {
    QList<ShownLine> shown;
    QList<ShownLine> originals;
    bool translated = false;
    for (const PageLine& line : lines) {
        const LineStanding standing = standingOf(translation, line);
        std::optional<QString> text;
        // With Original, no translation is looked up at all. A line with no offset keeps its own
        // text.
        if (showing != Showing::Original && line.offset) text = translation.translate(*line.offset);
        translated = translated || text.has_value();
        // A line shown in translation always counts as Translated, whatever its catalog standing.
        shown.append(ShownLine{text.value_or(line.text), text ? LineStanding::Translated : standing, false});
        // In the original under its translation, a Translated mark becomes Plain, so only lines
        // that still want work stay marked.
        originals.append(ShownLine{line.text, standing == LineStanding::Translated ? LineStanding::Plain : standing, true});
    }
    // With no translated line, Both gives the same list as Translation: the original text with its
    // marks.
    if (showing == Showing::Original || !translated) {
        for (ShownLine& line : originals) line.original = false;
        // The original alone carries no marks, so every standing becomes Plain.
        if (showing == Showing::Original)
            for (ShownLine& line : originals)
                if (line.standing != LineStanding::Plain) line.standing = LineStanding::Plain;
        return showing == Showing::Original ? originals : shown;
    }
    // Every original line goes after all the translated lines, not interleaved with them.
    if (showing == Showing::Both) shown.append(originals);
    return shown;
}

// Lines flagged `original` do not count, even when one was marked Translated.
bool anyTranslated(const QList<ShownLine>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const ShownLine& l) { return l.standing == LineStanding::Translated && !l.original; });
}

// A translation holding line ends gives several output lines. A part that is only a page-break
// marker, spaces aside, is dropped.
QString textOf(const QList<ShownLine>& lines) {
    QStringList out;
    for (const ShownLine& line : lines)
        for (const QString& part : line.text.split(QLatin1Char('\n')))
            if (part.trimmed() != QStringView(kPageBreak)) out << part;
    return out.join(QLatin1Char('\n'));
}

}  // namespace tess::translation
