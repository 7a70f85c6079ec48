// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/loading.h"

#include "platform/path_name.h"
#include "platform/seq_file.h"

#include <sys/stat.h>

namespace tess::translation {

namespace fs = std::filesystem;

// Device and inode tell which file this is, while size and the modification time in nanoseconds
// change with each save; for example a time of 5 s and 20 ns becomes 5000000020. When stat fails,
// as for a missing file, there is no stamp.
std::optional<FileStamp> stampOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                     std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// replace_extension removes only the last extension, so "en.po" gives "en", and a name without one
// comes back unchanged.
fs::path picturesFolder(const fs::path& poFile) {
    fs::path folder = poFile;
    return folder.replace_extension();
}

namespace {

// The script and the stamp are written through references so that the caller keeps them even when
// this returns a problem. The steps run in this order: find the file, stamp it, skip the read if
// the file is unchanged, read the catalog, and only then read the script.
LoadOutcome load(const LoadRequest& request, std::shared_ptr<const std::vector<ScriptEntry>>& script,
                 std::optional<FileStamp>& stamp) {
    fs::path file = request.file;
    if (file.empty()) {
        const auto found = translationFor(request.language, findTranslations(request.places));
        if (!found)
            return CatalogProblem{request.language, 0,
                                  QStringLiteral("no translation of this language was found (look in "
                                                 "~/.local/share/tessaroon/translations/ or the game's translations/)")};
        file = found->file;
    }
    const QString shown = PathName::shownName(file.filename().native());
    stamp = stampOf(file);
    // A reload of a file whose stamp still matches reads nothing and returns no catalog, only the
    // script that was handed in.
    if (request.unchangedSince && stamp && *stamp == *request.unchangedSince) {
        Loaded same;
        same.script = request.script;
        same.file = file;
        same.stamp = *stamp;
        same.unchanged = true;
        return same;
    }
    std::variant<Catalog, CatalogProblem> read = Catalog::read(file);
    if (auto* problem = std::get_if<CatalogProblem>(&read)) return *problem;

    // The script is read at most once; a later request that passes these entries back skips the
    // read of "datafile".
    if (!script) {
        const auto path = GameFolder(request.gameRoot).find(QStringLiteral("datafile"));
        std::optional<LineReader> reader = path ? LineReader::open(*path) : std::nullopt;
        if (!reader) return CatalogProblem{shown, 0, QStringLiteral("the game's script \"datafile\" cannot be read")};
        script = std::make_shared<const std::vector<ScriptEntry>>(scriptEntries(*reader));
    }
    auto catalog = std::make_shared<const Catalog>(std::move(std::get<Catalog>(read)));
    if (catalog->isForAnotherGame(*script))
        return CatalogProblem{shown, 0,
                              QStringLiteral("made for another game (almost none of its %1 entries are lines of "
                                             "this one); the game's own text is shown")
                                  .arg(catalog->entryCount())};
    Loaded loaded;
    loaded.catalog = std::move(catalog);
    loaded.script = script;
    loaded.file = file;
    // If stat failed but the read succeeded, the stamp is left as all zeros.
    loaded.stamp = stamp.value_or(FileStamp{});
    return loaded;
}

}  // namespace

LoadResult loadTranslation(const LoadRequest& request) {
    LoadResult result;
    // Starting from the script that was handed in means a load that fails before reading
    // "datafile" still hands that script back.
    result.script = request.script;
    result.outcome = load(request, result.script, result.stamp);
    return result;
}

}  // namespace tess::translation
