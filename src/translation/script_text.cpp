// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/script_text.h"

#include "platform/cp932.h"

#include <QHash>

#include <algorithm>

namespace tess::translation {

namespace {

// A note quotes the line before at most this long.
constexpr qsizetype kQuoteChars = 60;

// Text longer than 60 characters is cut to its first 60, followed by "…". The result goes between
// curly quotes, so a 75-character line shows as 60 characters and an ellipsis inside quotes.
QString quoted(const QString& text) {
    QString shown = text.size() > kQuoteChars ? text.left(kQuoteChars) + QStringLiteral("…") : text;
    return QStringLiteral("“") + shown + QStringLiteral("”");
}

// Any space character counts as a blank, not only space and tab, and an empty string counts as
// blank too.
bool onlyBlanks(const QString& text) {
    for (QChar c : text)
        if (!c.isSpace()) return false;
    return true;
}

// The picture file a picture number names, as the game writes it.
QString pictureName(long long n) { return QStringLiteral("data\\%1.jpg").arg(n, 3, 10, QChar(u'0')); }

}  // namespace

bool isCommandLetter(QChar c) { return QStringView(u"klgabcdvnrxyjsfphE").contains(c); }

// A line is cut at kShownLineBytes bytes before decoding; captions are kept whole. A NUL is
// replaced by U+FFFD because a catalog cannot hold it.
QString keyText(std::string_view raw, EntryKind kind) {
    if (kind == EntryKind::Line) raw = raw.substr(0, kShownLineBytes);
    QString text = decodeCp932(raw);
    text.replace(QChar(0), QChar(0xFFFD));
    return text;
}

// The binary search needs entries sorted by offset, and scriptEntries gives them in file order.
// Only an exact offset match returns an entry; an offset inside a line finds none.
const ScriptEntry* entryAt(const std::vector<ScriptEntry>& entries, std::uint64_t offset) {
    const auto it = std::lower_bound(entries.begin(), entries.end(), offset,
                                     [](const ScriptEntry& e, std::uint64_t at) { return e.offset < at; });
    return it != entries.end() && it->offset == offset ? &*it : nullptr;
}

// The reader is rewound first, so the result does not depend on where an earlier read left it.
std::vector<ScriptEntry> scriptEntries(LineReader& script) {
    std::vector<ScriptEntry> entries;
    script.rewind();
    QString label;        // the nearest label line before, without its "."
    QString shown;        // what the picture area shows by then
    QString lineBefore;   // the text line before
    QHash<QString, int> seen;  // label, kind and text -> how many so far

    // The counter key joins label, kind and text with NUL so that different splits cannot collide.
    // For example, a second identical line after ".*shore" gets "*shore|2", and a caption gets
    // "*shore|choice 1". The count is never reset, so a label that appears again later carries on
    // its count.
    auto add = [&](EntryKind kind, QString text, int line, std::uint64_t offset, QString note) {
        const QString kindName = kind == EntryKind::Caption ? QStringLiteral("choice ") : QString();
        const int n = ++seen[label + QChar(0) + kindName + QChar(0) + text];
        entries.push_back({kind, label + u'|' + kindName + QString::number(n), std::move(text), line, offset,
                           std::move(note)});
    };

    int lineNo = 0;
    while (!script.atEnd()) {
        const std::uint64_t offset = script.position();
        const std::string_view raw = script.readLine();
        ++lineNo;
        // Every line that does not start with "." is text, including an empty one, which
        // onlyBlanks then skips.
        if (raw.empty() || raw.front() != '.') {
            const QString text = keyText(raw, EntryKind::Line);
            if (onlyBlanks(text)) continue;
            QStringList note;
            if (!shown.isEmpty()) note << shown;
            if (!lineBefore.isEmpty()) note << QStringLiteral("After: ") + quoted(lineBefore);
            add(EntryKind::Line, text, lineNo, offset, note.join(u'\n'));
            // Only text lines update lineBefore; captions never become the "After:" quote.
            lineBefore = text;
            continue;
        }
        const QString command = decodeCp932(raw.substr(1));
        if (command.isEmpty()) continue;
        const QChar letter = command[0];
        // The argument starts after the letter and one separating character.
        const QString argument = command.mid(2);
        if (!isCommandLetter(letter)) {
            // A command line whose first letter is not a command becomes the label as a whole,
            // without its ".".
            label = command;
            continue;
        }
        switch (letter.unicode()) {
        case 'c':
            // pictureName pads the number to three digits, so ".c 7" notes the picture
            // "data\007.jpg".
            if (auto n = parseWholeNumber(argument.toStdString())) shown = QStringLiteral("Picture: ") + pictureName(*n);
            break;
        case 'a':
        case 'b':
        case 'd':
            // A transition ends on the picture after the one it names.
            if (auto n = parseWholeNumber(argument.toStdString()))
                shown = QStringLiteral("Picture: %1 (after a transition from %2)").arg(pictureName(*n + 1), pictureName(*n));
            break;
        case 'g':
        case 'l': shown = QStringLiteral("Movie: ") + argument; break;
        case 's': {
            // The choice block: target, caption, target, caption, and a line never shown.
            QString targets[2];
            // A caption line of 0 marks a caption never read because the script ended. Each
            // caption's offset is taken before reading it, so entryAt finds the caption by its own
            // line.
            std::uint64_t captionAt[2] = {0, 0};
            std::string captions[2];
            int captionLine[2] = {0, 0};
            bool whole = true;
            for (int i = 0; i < 2 && whole; ++i) {
                if (script.atEnd()) { whole = false; break; }
                targets[i] = decodeCp932(script.readLine());
                ++lineNo;
                if (script.atEnd()) { whole = false; break; }
                captionAt[i] = script.position();
                captions[i] = std::string(script.readLine());
                captionLine[i] = ++lineNo;
            }
            for (int i = 0; i < 2; ++i) {
                if (captionLine[i] == 0) continue;
                const QString text = keyText(captions[i], EntryKind::Caption);
                if (onlyBlanks(text)) continue;
                QStringList note;
                note << QStringLiteral("Choice %1 of 2: %2")
                            .arg(i + 1)
                            .arg(targets[i] == QLatin1String("Skip") ? QStringLiteral("the story goes on after the choice")
                                                                     : QStringLiteral("leads to the label ") + targets[i]);
                if (!lineBefore.isEmpty()) note << QStringLiteral("Asked after: ") + quoted(lineBefore);
                add(EntryKind::Caption, text, captionLine[i], captionAt[i], note.join(u'\n'));
            }
            // The fifth line of the block is skipped only when both pairs were read. A script cut
            // short leaves nothing more to skip.
            if (whole && !script.atEnd()) {
                script.readLine();
                ++lineNo;
            }
            break;
        }
        default: break;
        }
    }
    return entries;
}

}  // namespace tess::translation
