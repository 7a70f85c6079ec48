// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A translation of a test's own script, made as a translator's PO file would be and read
// by the catalog: the texts given translated, those marked fuzzy so, the rest left empty.

#include "support/game_dir.h"
#include "translation/active_translation.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace tess::test {

inline QByteArray poQuoted(const QString& s) {
    QByteArray out = "\"";
    for (const char c : s.toUtf8()) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

inline QByteArray poFor(const std::vector<translation::ScriptEntry>& entries, const std::map<QString, QString>& translated,
                        const std::set<QString>& fuzzy, const char* language) {
    QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: " +
                    QByteArray(language) + "\\n\"\n\n";
    for (const translation::ScriptEntry& e : entries) {
        const auto it = translated.find(e.text);
        if (fuzzy.count(e.text)) po += "#, fuzzy\n";
        po += "msgctxt " + poQuoted(e.context) + "\nmsgid " + poQuoted(e.text) + "\nmsgstr " +
              poQuoted(it == translated.end() ? QString() : it->second) + "\n\n";
    }
    return po;
}

inline std::vector<translation::ScriptEntry> scriptEntriesOf(const GameDir& game) {
    auto script = LineReader::open(game.path() / "datafile");
    return script ? translation::scriptEntries(*script) : std::vector<translation::ScriptEntry>{};
}

// What the translation's chooser would set on the form.
inline translation::ActiveTranslation::State translationOf(const GameDir& game, const std::map<QString, QString>& translated,
                                                           const std::set<QString>& fuzzy = {}, const char* language = "en") {
    const auto entries = scriptEntriesOf(game);
    auto parsed = translation::Catalog::parse(poFor(entries, translated, fuzzy, language).toStdString(), QStringLiteral("en.po"));
    EXPECT_TRUE(std::holds_alternative<translation::Catalog>(parsed));
    return {std::make_shared<const translation::Catalog>(std::get<translation::Catalog>(std::move(parsed))),
            std::make_shared<const std::vector<translation::ScriptEntry>>(entries),
            {},
            {}};
}

}  // namespace tess::test
