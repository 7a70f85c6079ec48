// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/record_place.h"

#include "platform/seq_file.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string_view>

namespace tess {
namespace fs = std::filesystem;

namespace {

// The folder's name as a person would recognise it, made safe to be a file name's start.
std::string readableName(const fs::path& gameFolder) {
    std::string name = gameFolder.filename().native();  // empty for the root folder
    // Room for the hash within the 255 bytes of a file name; cut before a UTF-8
    // continuation byte so the name stays readable.
    constexpr size_t kMaxName = 100;
    if (name.size() > kMaxName) {
        size_t cut = kMaxName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    if (name.empty()) name = "game";
    if (name.front() == '.') name.insert(0, "_");  // a leading period would hide the folder
    return name;
}

fs::path recordsUnder(const fs::path& dataHome) { return dataHome / "tessaroon" / "records"; }

// A script is a few hundred kilobytes; what lies beyond this does not make a game
// another game.
constexpr std::size_t kMaxIdentityBytes = 64 * 1024 * 1024;

// 16 hex digits of the SHA-256 of some bytes.
std::string shortHash(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
        .toHex()
        .left(16)
        .toStdString();
}

// Which of the player's folders a game folder used last, and with which script: one
// small file per game folder, named by its path's hash, holding that path in full so a
// hash shared by two paths is never taken for the other's.
struct Mark {
    std::string folder;  // a name directly under the records folder
    std::string script;  // the identity of the script it was used with
    std::string path;    // the game folder
};

constexpr std::size_t kMaxMarkBytes = 16 * 1024;

fs::path markFile(const fs::path& records, const fs::path& game) {
    return records / ".places" / shortHash(game.native());
}

std::optional<Mark> parseMark(std::string_view rest) {
    auto field = [&rest](std::string_view key) -> std::optional<std::string_view> {
        if (rest.substr(0, key.size()) != key) return std::nullopt;
        rest.remove_prefix(key.size());
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view value = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return value;
    };
    const auto folder = field("folder ");
    const auto script = field("script ");
    if (!folder || !script || rest.substr(0, 5) != "path ") return std::nullopt;
    // Only a folder of records: never one hidden (the markers' own, "..") nor elsewhere.
    if (folder->empty() || folder->front() == '.' || folder->find('/') != std::string_view::npos)
        return std::nullopt;
    return Mark{std::string(*folder), std::string(*script), std::string(rest.substr(5))};
}

std::optional<Mark> readMark(const fs::path& records, const fs::path& game) {
    const auto bytes = readFileBytes(markFile(records, game), kMaxMarkBytes);
    auto mark = bytes ? parseMark(*bytes) : std::nullopt;
    if (!mark || mark->path != game.native()) return std::nullopt;
    return mark;
}

// Whether another game folder that still holds this very script uses `folder`: the game
// at hand is then a second copy beside it, not the same game mounted elsewhere.
bool anotherCopyUses(const fs::path& records, const fs::path& folder, const fs::path& game, const std::string& script) {
    std::error_code ec;
    for (fs::directory_iterator it(records / ".places", ec), end; !ec && it != end; it.increment(ec)) {
        const auto bytes = readFileBytes(it->path(), kMaxMarkBytes);
        const auto mark = bytes ? parseMark(*bytes) : std::nullopt;
        if (!mark || mark->folder != folder.filename().native() || mark->path == game.native()) continue;
        const fs::path other = mark->path;
        if (other.is_absolute() && gameIdentity(GameFolder(other)) == script) return true;
    }
    return false;
}

// Notes the folder a game folder uses now, unless that is what is noted already. The
// note is written whole or not at all, but not forced to the disk: losing it to a power
// cut costs no more than a later patch starting from the folder found by the script.
void keepMark(const fs::path& records, const fs::path& game, const std::string& folder, const std::string& script) {
    if (folder.find('\n') != std::string::npos) return;
    if (const auto mark = readMark(records, game); mark && mark->folder == folder && mark->script == script) return;
    const fs::path file = markFile(records, game);
    ::mkdir(file.parent_path().c_str(), 0700);  // EEXIST when there already
    const std::string bytes = "folder " + folder + "\nscript " + script + "\npath " + game.native();
    std::string tmpl = (file.parent_path() / ("." + file.filename().native() + ".XXXXXX")).native();
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmpl.c_str(), file.c_str()) != 0) ::unlink(tmpl.c_str());
}

// The folder kept for a script (its name ends in `suffix`): `preferred` when it is one,
// else the first by name, so the choice is the same each time.
std::optional<fs::path> folderFor(const fs::path& records, const std::string& suffix, const fs::path& preferred) {
    std::error_code ec;
    if (fs::is_directory(preferred, ec)) return preferred;
    std::optional<fs::path> first;
    for (fs::directory_iterator it(records, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        std::error_code dirEc;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            it->is_directory(dirEc) && (!first || it->path() < *first))
            first = it->path();
    }
    return first;
}

// A copy of the game's records in `from` (not a temporary file a write left behind) as a
// new folder `to`; `from` itself when the copy cannot be made whole (the records are
// still there to read).
fs::path copiedFolder(const fs::path& from, const fs::path& to) {
    if (::mkdir(to.c_str(), 0700) != 0) return from;
    std::error_code ec;
    bool ok = true;
    for (fs::directory_iterator it(from, ec), end; ok && !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
        const std::string name = it->path().filename().native();
        if (name.front() == '.') continue;
        ok = fs::copy_file(it->path(), to / it->path().filename(), fileEc) && !fileEc;
    }
    if (ok && !ec) return to;
    fs::remove_all(to, ec);
    return from;
}

}  // namespace

fs::path userRecordFolder(const fs::path& dataHome, const fs::path& gameFolder) {
    const std::string& path = gameFolder.native();
    const QByteArray hash = QCryptographicHash::hash(QByteArray(path.data(), static_cast<qsizetype>(path.size())),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    return recordsUnder(dataHome) / (readableName(gameFolder) + "-" + hash.toStdString());
}

std::optional<std::string> gameIdentity(const GameFolder& game) {
    const auto script = game.find(QStringLiteral("datafile"));
    if (!script) return std::nullopt;
    const auto bytes = readFileBytes(*script, kMaxIdentityBytes);
    if (!bytes) return std::nullopt;
    return shortHash(*bytes);
}

fs::path ownFolder(const fs::path& dataHome, const GameFolder& game) {
    return ownFolder(dataHome, game, gameIdentity(game));
}

fs::path ownFolder(const fs::path& dataHome, const GameFolder& game, const std::optional<std::string>& identity) {
    const fs::path legacy = userRecordFolder(dataHome, game.root());
    if (!identity) return legacy;
    const fs::path records = recordsUnder(dataHome);
    const std::string suffix = "-" + *identity;
    const fs::path named = records / (readableName(game.root()) + suffix);
    std::error_code ec;
    const fs::path chosen = [&]() -> fs::path {
        const auto mark = readMark(records, game.root());
        const bool marked = mark && fs::is_directory(records / mark->folder, ec);
        if (marked && mark->script == *identity) return records / mark->folder;
        auto kept = folderFor(records, suffix, named);
        // Another copy's own folder is never shared with this one silently.
        const bool anothers = kept && anotherCopyUses(records, *kept, game.root(), *identity);
        // A new folder of this game folder's own: the new name, else the old one.
        const fs::path fresh = !fs::exists(named, ec) ? named : legacy;
        if (marked) {
            // The script was edited since this game folder was last played: the records
            // kept for the new script, else its own records go on with it (the reader's
            // history too: what the edit changed counts as unread by itself).
            if (kept && !anothers) return *kept;
            return copiedFolder(records / mark->folder, fresh);
        }
        if (fs::is_directory(legacy, ec)) {
            // Records kept under this path's old name are this game folder's own.
            if (fs::exists(named, ec) || ec) return legacy;
            fs::rename(legacy, named, ec);
            return ec ? legacy : named;
        }
        if (!kept) return named;
        // The same game mounted elsewhere goes on with its records; a second copy beside
        // the first starts from a copy of them.
        return anothers ? copiedFolder(*kept, fresh) : *kept;
    }();
    if (fs::is_directory(chosen, ec)) keepMark(records, game.root(), chosen.filename().native(), *identity);
    return chosen;
}

bool canWriteIn(const fs::path& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::optional<fs::path> placeRecords(GameFolder& game, const fs::path& dataHome) {
    // Without a data home (no HOME at all) there is nowhere of the player's own: the
    // records stay where the game is, and a failed write is reported as ever.
    if (dataHome.empty() || dataHome.is_relative()) return std::nullopt;
    const auto identity = gameIdentity(game);
    const fs::path own = ownFolder(dataHome, game, identity);
    if (!canWriteIn(game.root())) {
        // A folder made only now is noted as this game folder's at its first record, so
        // an edited script finds it even if the game is patched before the next start.
        std::function<void()> noteFirstUse;
        if (identity)
            noteFirstUse = [records = recordsUnder(dataHome), root = game.root(), name = own.filename().native(),
                            id = *identity] { keepMark(records, root, name, id); };
        game.setRecordFolder(own, std::move(noteFirstUse));
    }
    return own;
}

}  // namespace tess
