// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A translation of the game's text: a gettext PO file, read with gettext's own library.
// A lookup gives the translation of one script entry, or nothing when the entry is not
// translated yet, is marked fuzzy, or is not in the file at all (a patched script with
// an older translation): the caller then shows the original.

#include "translation/script_text.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace tess::translation {

// Why a file gives no catalog: which file, where in it, and what is wrong, worded for
// the player (and the translator who made it).
struct CatalogProblem {
    QString file;  // the file's name as shown
    int line = 0;  // 0: the problem is the whole file
    QString problem;

    // "en.po, line 12: end-of-line within string" / "en.po: not a regular file"
    QString message() const;
};

// Reading one touches the disk and takes a while for a large file: it belongs on a
// thread of its own (reads are taken one at a time inside), and the catalog, which is
// only read once made, is then handed to the window's thread.
class Catalog {
public:
    // A translation of the whole story is a few hundred kilobytes; a file far larger
    // than this is no translation and is not read.
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    // Reads a PO file: only a regular file (a FIFO or a device is never opened for
    // long), at most kMaxBytes, UTF-8. Any error the PO library finds makes the whole
    // file fail, with the first error named; the caller keeps what it had.
    static std::variant<Catalog, CatalogProblem> read(const std::filesystem::path& path);
    // The same over bytes already read; `name` is how problems name the file.
    static std::variant<Catalog, CatalogProblem> parse(std::string_view bytes, const QString& name);

    // The translation of the entry (context, text); nothing for the original. An entry
    // the file does not hold at all (its context changed with a renamed label) is still
    // found by its text alone when every translated entry of that text says the same.
    std::optional<QString> translate(const QString& context, const QString& text) const;
    std::optional<QString> translate(const ScriptEntry& entry) const { return translate(entry.context, entry.text); }

    // Where an entry stands, for the translator's view: the file holds it translated,
    // marked fuzzy, not translated yet, or not at all (then it may still be found by its
    // text alone, as translate() does).
    enum class Standing { Translated, Fuzzy, Untranslated, Missing };
    Standing standing(const ScriptEntry& entry) const;

    // The header's Language field ("en", "pt_BR"), empty when it has none.
    const QString& language() const { return language_; }
    int entryCount() const { return entries_; }
    int translatedCount() const { return translated_; }

    // True when almost none of the catalog's entries (under a tenth) are texts of this
    // script: a translation made for another game, or for another version of this one
    // far removed from it. An empty catalog is no such file.
    bool isForAnotherGame(const std::vector<ScriptEntry>& script) const;

private:
    Catalog() = default;

    // Kept as the library gives them (UTF-8): a catalog is read whole and used a page at
    // a time, so only what is shown is ever converted.
    struct TextTranslation {
        QByteArray translation;  // null while no entry of the text is translated
        bool differ = false;     // translated entries of the text say different things
    };
    QString language_;
    int entries_ = 0;
    int translated_ = 0;
    QHash<QByteArray, QByteArray> byKey_;          // context, 0x04, text -> translation (null: none)
    QHash<QByteArray, TextTranslation> byText_;    // every entry's text
    QSet<QByteArray> fuzzy_;                       // the keys of the entries marked fuzzy
};

}  // namespace tess::translation
