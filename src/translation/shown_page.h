// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a page or a caption shows in the language it is read in: each line's translation
// where the active translation has one, else the line itself; the original alone; or
// both, the original under the translation. Everything that shows or says the story's
// text (the text window, the captions, the backlog, the clipboard, speech, screen
// readers) asks here, so they all say the same.

#include "translation/active_translation.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tess::translation {

// One line of a page as the page read built it, and where in the script it starts (none
// for text left on the window from before the story).
struct PageLine {
    QString text;
    std::optional<std::uint64_t> offset;
};

// The page's lines: its text split at its line ends (the last, empty one left out), the
// last `offsets.size()` of them read from the script at those offsets.
QList<PageLine> pageLinesOf(const QString& pageText, const std::vector<std::uint64_t>& offsets);

enum class Showing { Translation, Original, Both };

// How a line shown stands with the translation: the translator's view marks the ones a
// translation was sought for and not found.
enum class LineStanding { Plain, Translated, Fuzzy, Untranslated, Missing };

struct ShownLine {
    QString text;  // a translation may hold line ends and page-break lines
    LineStanding standing = LineStanding::Plain;
    bool original = false;  // the original shown under its translation
};

// The lines a page shows. With Both the translation comes first and the original under
// it, unless no line of the page is translated (then the original alone).
QList<ShownLine> shownLines(const QList<PageLine>& lines, const ActiveTranslation& translation, Showing showing);

// Whether any line shown is a translation.
bool anyTranslated(const QList<ShownLine>& lines);

// The lines as the reader's tools take them: one a line, without page-break lines.
QString textOf(const QList<ShownLine>& lines);

}  // namespace tess::translation
