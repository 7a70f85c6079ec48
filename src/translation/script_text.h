// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text a reader sees in "datafile", one entry per text line and per choice caption,
// in script order, with the keys a translation finds it by.
//
// A key is the pair (context, text). The text is the line decoded from Shift-JIS. The
// context names the nearest label line before it and the entry's number among the
// entries of the same kind and text since that label:
//   "*shore|1"          the first line of this text after the label ".*shore"
//   "*shore|2"          the second one (an identical line later in the same stretch)
//   "*shore|choice 1"   the first caption of this text after that label
//   "|1"                a line before the first label of the script
// Lines added or removed elsewhere in the script leave a key as it was; only an edit of
// the line itself, of an identical line before it in its stretch, or of its label
// changes it.

#include "platform/seq_file.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tess::translation {

enum class EntryKind { Line, Caption };

struct ScriptEntry {
    EntryKind kind = EntryKind::Line;
    QString context;
    QString text;
    int line = 0;               // 1-based line number in "datafile"
    std::uint64_t offset = 0;   // byte offset of the line (where the page read finds it)
    QString note;               // for the translator: what is on screen, what came before
};

// What the page read shows of one text line: the rest of a longer line is never shown,
// so it is not part of the key either.
inline constexpr std::size_t kShownLineBytes = 4096;

// The text of a line as the key holds it: decoded, cut as the page read cuts it, and with
// no NUL (which a catalog cannot hold).
QString keyText(std::string_view raw, EntryKind kind);

// Every text line and caption of the script, read from its start. Lines that are empty
// or only blanks show nothing to translate and have no entry.
std::vector<ScriptEntry> scriptEntries(LineReader& script);

// The entry of the line that starts at `offset` (where the page read or the choice
// found it), or null when that line has none. `entries` as scriptEntries() gives them.
const ScriptEntry* entryAt(const std::vector<ScriptEntry>& entries, std::uint64_t offset);

// Command letters the dispatcher knows; any other command line is a label.
bool isCommandLetter(QChar c);

}  // namespace tess::translation
