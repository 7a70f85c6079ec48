// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading a translation: everything that touches the disk, done in one call on a thread
// other than the window's. The window's thread hands in what it knows (the file or the
// language asked for, the script's entries once read) and takes back either a catalog
// ready to show or the one problem to tell the reader.

#include "translation/catalog.h"
#include "translation/discovery.h"
#include "translation/script_text.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tess::translation {

// A file as it was when it was read: a save of it changes this.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

struct LoadRequest {
    std::filesystem::path file;  // the PO file; empty: `language` names one found in `places`
    QString language;
    TranslationPlaces places;
    std::filesystem::path gameRoot;
    std::shared_ptr<const std::vector<ScriptEntry>> script;  // null: read from the game's "datafile"
    std::optional<FileStamp> unchangedSince;  // a reload: the file as it was last read
};

struct Loaded {
    std::shared_ptr<const Catalog> catalog;  // null when `unchanged`
    std::shared_ptr<const std::vector<ScriptEntry>> script;
    std::filesystem::path file;
    FileStamp stamp;
    bool unchanged = false;  // the file is still as it was last read: nothing to do
};
using LoadOutcome = std::variant<Loaded, CatalogProblem>;
struct LoadResult {
    LoadOutcome outcome;
    // The script's entries, once read (kept for the next load even when this one failed).
    std::shared_ptr<const std::vector<ScriptEntry>> script;
    // The file as it was found, refused or not (a save not made since changes nothing).
    std::optional<FileStamp> stamp;
};

// Reads the script (unless given) and the translation. A translation made for another
// game (almost none of its texts are lines of this script) is a problem too: it would
// show the original everywhere and look broken.
LoadResult loadTranslation(const LoadRequest& request);

// Where a translation's replacement pictures are: a folder beside the PO file named as
// the file without ".po" ("translations/en.po" -> "translations/en/").
std::filesystem::path picturesFolder(const std::filesystem::path& poFile);

}  // namespace tess::translation
