// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/discovery.h"

#include "platform/path_name.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::translation {

namespace fs = std::filesystem;

namespace {

// The header entry comes first; a translator's comment above it is a few lines.
constexpr std::size_t kHeadBytes = 64 * 1024;

// Accepts any case of the ".po" suffix but needs at least one character before it, so a file named
// just ".po" is skipped.
bool isPoName(const std::string& name) {
    if (name.size() <= 3) return false;
    const std::string end = name.substr(name.size() - 3);
    return end == ".po" || end == ".PO" || end == ".Po" || end == ".pO";
}

// The regular files ending in ".po" directly in `dir`, by name.
std::vector<fs::path> poFilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    // A place that is missing or cannot be opened gives an empty list.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return files;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!isPoName(name)) continue;
        // stat() follows links, so a link to a regular file is kept.
        struct stat st {};
        // A link to a file counts as the file; a FIFO or a device is no translation.
        if (::stat((dir / name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(dir / name);
    }
    ::closedir(d);
    // readdir() returns names in no set order; sorting the full paths gives a stable order, which
    // is by name since all share `dir`.
    std::sort(files.begin(), files.end());
    return files;
}

// Takes off trailing carriage returns, spaces and tabs, then trims whitespace at both ends after
// decoding as UTF-8.
QString unquoted(const std::string& line) {
    std::string value = line;
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
    return QString::fromUtf8(value.data(), qsizetype(value.size())).trimmed();
}

}  // namespace

// `user` stays empty when Qt knows no data home, and `program` stays empty without an application
// object, because applicationDirPath() needs one; findTranslations() skips empty places.
TranslationPlaces TranslationPlaces::of(const GameFolder& game) {
    TranslationPlaces places;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty()) places.user = fs::path(QFile::encodeName(dataHome).toStdString()) / "tessaroon" / "translations";
    places.game = game.root();
    if (QCoreApplication::instance())
        places.program = fs::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()) / ".." /
                         "share" / "tessaroon" / "translations";
    return places;
}

QString peekLanguage(const fs::path& file) {
    // O_NONBLOCK keeps a FIFO from blocking the open; the fstat() check then reads nothing from
    // anything but a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    std::string head;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(kHeadBytes);
        std::size_t have = 0;
        // Reads at most kHeadBytes, stopping early at end of file or on an error other than EINTR.
        while (have < head.size()) {
            const ssize_t n = ::read(fd, head.data() + have, head.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            have += std::size_t(n);
        }
        head.resize(have);
    }
    ::close(fd);
    // The header's field as the PO file writes it: "Language: en\n" inside a string.
    const std::string key = "\"Language:";
    // Takes the first occurrence in those bytes, wherever it stands.
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return {};
    std::size_t from = at + key.size();
    std::size_t to = from;
    while (to < head.size() && head[to] != '\\' && head[to] != '"' && head[to] != '\n') ++to;
    const QString language = unquoted(head.substr(from, to - from));
    // A language code is short and plain; anything else is no field of ours.
    if (language.size() > 32) return {};
    // Only letters, digits and "_", "-", "@", "." pass, so "sr@latin" is kept and a value with
    // spaces is dropped.
    for (QChar c : language)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'@' || c == u'.')) return {};
    return language;
}

QString listName(const QString& language, const fs::path& file) {
    const QString fileName = PathName::shownName(file.filename().native());
    // With no language, the list shows the file name alone.
    if (language.isEmpty()) return fileName;
    const QLocale locale(language);
    // A code Qt does not recognise maps to QLocale::C, which leaves `own` empty so that the code
    // itself is shown.
    QString own = locale.language() == QLocale::C ? QString() : locale.nativeLanguageName();
    // A code of a language alone names no country: "en" is English, not the "American
    // English" of the country Qt takes for it.
    const QString plain = QLocale::languageToString(locale.language());
    // Only for a bare code with no "_" or "-": when the native name has a space and contains the
    // plain language name, the plain name is used. For "en", a native name of "American English"
    // becomes "English".
    if (!language.contains(QRegularExpression(QStringLiteral("[_-]"))) && own.contains(QLatin1Char(' ')) &&
        own.contains(plain))
        own = plain;
    // Native names may start in lower case ("français"); the first letter is raised to give
    // "Français".
    if (!own.isEmpty()) own[0] = own[0].toUpper();
    if (own.isEmpty()) own = language;
    return QStringLiteral("%1 (%2)").arg(own, fileName);
}

std::vector<FoundTranslation> findTranslations(const TranslationPlaces& places) {
    std::vector<FoundTranslation> found;
    // Device and inode pairs of files already listed; since the user's place is searched first, a
    // file reached again through a later place is dropped there.
    std::set<std::pair<dev_t, ino_t>> seen;
    auto look = [&](const fs::path& dir, Place place) {
        if (dir.empty()) return;
        for (const fs::path& file : poFilesIn(dir)) {
            struct stat st {};
            // A file that cannot be stat'ed here is skipped.
            if (::stat(file.c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second) continue;
            FoundTranslation t;
            t.file = file;
            t.language = peekLanguage(file);
            t.place = place;
            t.name = listName(t.language, file);
            found.push_back(std::move(t));
        }
    };
    look(places.user, Place::User);
    // The game place is searched only when a game root was given.
    if (places.game) {
        // As the game's own files are found: without regard to case.
        if (auto dir = GameFolder(*places.game).find(QStringLiteral("translations"))) look(*dir, Place::Game);
    }
    look(places.program, Place::Program);
    return found;
}

std::optional<FoundTranslation> translationFor(const QString& code, const std::vector<FoundTranslation>& found) {
    // An empty code matches nothing.
    if (code.isEmpty()) return std::nullopt;
    auto baseName = [](const FoundTranslation& t) {
        const QString name = PathName::shownName(t.file.filename().native());
        // Drops the three-character suffix, which isPoName() guaranteed.
        return name.left(name.size() - 3);
    };
    // Case is ignored and "-" counts as "_", so "pt-br" equals "pt_BR".
    auto same = [](const QString& a, const QString& b) {
        QString x = a, y = b;
        x.replace(u'-', u'_');
        y.replace(u'-', u'_');
        return x.compare(y, Qt::CaseInsensitive) == 0;
    };
    // The exact pass runs over `found` in place order, so the reader's own files win over the
    // game's and the program's.
    for (const FoundTranslation& t : found)
        if (same(t.language, code) || same(baseName(t), code)) return t;
    // The part before the first "_", "@", "." or "-": "pt_BR" gives "pt", "sr@latin" gives "sr".
    auto languageOnly = [](const QString& c) { return c.section(QRegularExpression(QStringLiteral("[_@.-]")), 0, 0); };
    // The fallback compares Language fields only, never file names, and skips files that have
    // none.
    for (const FoundTranslation& t : found)
        if (!t.language.isEmpty() && same(languageOnly(t.language), languageOnly(code))) return t;
    return std::nullopt;
}

}  // namespace tess::translation
