// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The translator's template of the game's text (`tessaroon --extract-text`), and a
// translation written in the same shape.

#include "translation/script_text.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tess::translation {

// What the template's header says to every translator: the keys, the notes, and how to
// break lines and pages.
QString templateHeaderComment();

// Writes the template of `entries` (empty translations) to `path` ("-": standard
// output). The problem on failure, else an empty string.
QString writeTemplate(const std::vector<ScriptEntry>& entries, const std::string& path);

// A finished translation: `translate` gives each entry's text in `language`.
struct TranslationInfo {
    QString language;       // "en"
    QString translator;     // "Name <address>"
    QString team;           // "English <address>"
    QString revisionDate;   // "2026-01-01 00:00+0000"
};
QString writeTranslation(const std::vector<ScriptEntry>& entries,
                         const std::function<QString(const ScriptEntry&)>& translate, const TranslationInfo& info,
                         const std::string& path);

// Reads the game's "datafile" under `gameRoot` and writes its template to `path`; the
// problem on failure (no script, unreadable, a write that failed), else nothing.
std::optional<QString> extractText(const std::filesystem::path& gameRoot, const std::string& path);

}  // namespace tess::translation
