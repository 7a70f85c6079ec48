// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/game_folder.h"

#include "platform/cp932.h"
#include "platform/path_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QStringList>

#include <utility>

namespace tess {
namespace fs = std::filesystem;

namespace {

// How a name stored on disk reads as text: archives unpacked on Linux keep either
// UTF-8 names or the original CP932 bytes.
QString decodeStoredName(const std::string& bytes) { return PathName::shownName(bytes); }

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool pathExists(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// The name Windows looks up for one component of a path: it drops the blanks and
// periods at the end, so the game's scripts may write "se\door.wav " and still play.
// Only the plain blank counts; an ideographic space is part of the name.
QString windowsComponent(const QString& component) {
    qsizetype end = component.size();
    while (end > 0 && (component[end - 1] == QLatin1Char(' ') || component[end - 1] == QLatin1Char('.'))) --end;
    return component.left(end);
}

// The entry of `dir` that matches `component`, trying the exact UTF-8 spelling first.
std::optional<fs::path> findEntry(const fs::path& dir, const QString& component) {
    if (component.isEmpty()) return std::nullopt;
    const QByteArray utf8 = component.toUtf8();
    fs::path direct = dir / std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
    if (pathExists(direct)) return direct;

    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<fs::path> found;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (sameName(decodeStoredName(name), component)) {
            found = dir / name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

GameFolder::GameFolder(fs::path root) : root_(std::move(root)) {}

QString GameFolder::prefix() const {
    std::string s = root_.native();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return decodeStoredName(s);
}

std::optional<fs::path> GameFolder::find(const QString& relative) const {
    QString name = relative;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A drive letter or a leading separator pair would point outside the folder.
    if (name.size() >= 2 && name[1] == QLatin1Char(':')) return std::nullopt;
    if (name.startsWith(QLatin1String("\\\\"))) return std::nullopt;

    fs::path current = root_;
    bool any = false;
    for (const QString& component : name.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String(".")) continue;
        // "..", and whatever else is only blanks and periods (". .", "...", ".. "), is
        // refused: none of them may climb out of the folder or name it again.
        const QString key = windowsComponent(component);
        if (key.isEmpty()) return std::nullopt;
        auto next = findEntry(current, key);
        if (!next) return std::nullopt;
        current = *next;
        any = true;
    }
    if (!any) return std::nullopt;
    return current;
}

std::optional<fs::path> GameFolder::findFull(const QString& fullPath) const {
    const QString pre = prefix();
    if (!fullPath.startsWith(pre)) return std::nullopt;
    const QString rest = fullPath.mid(pre.size());
    // The folder must end exactly where the name begins.
    if (!rest.startsWith(QLatin1Char('\\')) && !rest.startsWith(QLatin1Char('/'))) return std::nullopt;
    return find(rest);
}

namespace {

// The file named `name` directly in `dir`: an existing entry that matches it, else the
// name Windows would create.
fs::path fileInFolder(const fs::path& dir, const QString& name) {
    const QString key = windowsComponent(name);
    if (auto existing = findEntry(dir, key)) return *existing;
    const QByteArray utf8 = key.toUtf8();
    return dir / std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// Record names are single plain file names; anything with a separator or only blanks
// and periods is not one and is never looked up in the record folder.
bool isPlainName(const QString& name) {
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !windowsComponent(name).isEmpty();
}

}  // namespace

fs::path GameFolder::fileForWriting(const QString& name) const { return fileInFolder(root_, name); }

std::optional<fs::path> GameFolder::findRecord(const QString& name) const {
    if (records_ && isPlainName(name))
        if (auto own = findEntry(*records_, windowsComponent(name))) return own;
    return find(name);
}

fs::path GameFolder::recordForWriting(const QString& name) const {
    if (!records_) return fileForWriting(name);
    // Private to the player, as the XDG data folders are. Should this fail, the write
    // that follows fails too and is reported as any failed record write is.
    fs::path made;
    for (const auto& part : *records_) {
        made /= part;
        ::mkdir(made.c_str(), 0700);  // EEXIST for the levels already there
    }
    if (firstWrite_) std::exchange(firstWrite_, nullptr)();
    return fileInFolder(*records_, name);
}

}  // namespace tess
