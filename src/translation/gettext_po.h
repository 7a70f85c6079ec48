// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few things this program asks of gettext's own PO library (libgettextpo): reading
// a catalog with every problem collected rather than printed, and writing one. The
// library keeps its error handler in globals, so one call runs at a time.

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace tess::translation {

struct PoProblem {
    int line = 0;     // in the file read; 0 when the problem has no line
    QString message;  // as the library words it
};

struct PoMessage {
    bool hasContext = false;
    QString context;
    QString id;
    QString translation;
    bool fuzzy = false;
    bool plural = false;
};

struct PoRead {
    bool opened = false;
    QString header;                  // the header entry's text
    std::vector<PoMessage> messages; // every entry but the header and obsolete ones (unless given to a callback)
    std::vector<PoProblem> errors;   // errors and fatal errors, in the order given
};

// Reads the PO file at `path` (a name the C library can open). Never prints, never ends
// the program. With `each`, every entry goes to it (as UTF-8 bytes, valid until it
// returns) instead of into `messages`.
struct PoMessageBytes {
    const char* context;  // null: none
    const char* id;
    const char* translation;  // null for a plural entry
    bool fuzzy;
};
PoRead readPoFile(const std::string& path, const std::function<void(const PoMessageBytes&)>& each = {});

// A header field ("Language") of a header entry's text; empty when it has none.
QString poHeaderField(const QString& header, const char* field);

struct PoEntryOut {
    QString context;
    QString id;
    QString translation;
    QStringList references;  // "datafile:12"
    QString extracted;       // "#." lines, separated by '\n'
};

// Writes a PO file (or a template, with empty translations) at `path` ("-" for standard
// output) through the library's writer, which does the quoting and the wrapping. The
// problem on failure, else an empty string.
QString writePoFile(const std::string& path, const QString& headerText, const QString& headerComment,
                    bool fuzzyHeader, const std::vector<PoEntryOut>& entries);

}  // namespace tess::translation
