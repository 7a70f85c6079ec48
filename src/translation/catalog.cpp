// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/catalog.h"

#include "platform/cp932.h"
#include "translation/gettext_po.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::translation {

namespace {

QString shownName(const std::filesystem::path& path) { return QFile::decodeName(path.filename().c_str()); }

CatalogProblem wholeFile(const QString& name, const QString& problem) { return {name, 0, problem}; }

// The library reads by name: the bytes checked here are handed to it as a file in
// memory, so what it reads is exactly what was bounded and checked, whatever happens to
// the file on disk meanwhile (a translator saving it again).
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) {
#ifdef MFD_CLOEXEC
        fd_ = memfd_create("tessaroon-po", MFD_CLOEXEC);
        if (fd_ >= 0 && writeAll(bytes)) {
            name_ = "/proc/self/fd/" + std::to_string(fd_);
            if (::access(name_.c_str(), R_OK) == 0) return;
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        name_.clear();
#endif
        temp_.setFileTemplate(QDir::tempPath() + QStringLiteral("/tessaroon-po-XXXXXX"));
        if (temp_.open() && temp_.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && temp_.flush())
            name_ = QFile::encodeName(temp_.fileName()).toStdString();
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    const std::string& name() const { return name_; }

private:
    bool writeAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(size_t(n));
        }
        return true;
    }
    int fd_ = -1;
    std::string name_;
    QTemporaryFile temp_;
};

// The charset the header entry declares, and where its name is in the bytes. The header
// is the first entry, after comments: `msgid ""` and its msgstr lines.
struct DeclaredCharset {
    std::size_t at = std::string_view::npos;
    std::size_t size = 0;
};

DeclaredCharset findCharset(std::string_view bytes) {
    DeclaredCharset found;
    bool inHeader = false;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (!inHeader) {
            if (line.empty() || line.front() == '#') {
                start = end + 1;
                continue;
            }
            if (line != "msgid \"\"") return found;
            inHeader = true;
        } else {
            if (line.empty() || line.front() == '#' || line.starts_with("msgid") || line.starts_with("msgctxt"))
                return found;
            const std::size_t key = line.find("charset=");
            if (key != std::string_view::npos) {
                const std::size_t from = key + 8;
                std::size_t to = from;
                while (to < line.size() && line[to] != '\\' && line[to] != '"' && line[to] != ';' && line[to] != ' ')
                    ++to;
                found.at = start + from;
                found.size = to - from;
                return found;
            }
        }
        start = end + 1;
    }
    return found;
}

// What the library is given: the file without the comments only a translator reads
// (extracted "#.", references "#:", previous "#|", the translator's own "# "), each left
// as an empty line so that every line keeps its number, and with the header's charset
// as "CHARSET" (see parse()). Flags ("#,") and obsolete entries ("#~") stay.
std::string libraryCopy(std::string_view bytes, const DeclaredCharset& charset) {
    std::string copy;
    copy.reserve(bytes.size());
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view line = bytes.substr(start, end - start);
        const char second = line.size() > 1 ? line[1] : '\n';
        const bool readersOnly = line.front() == '#' && std::string_view(".:| \t\r\n").find(second) != std::string_view::npos;
        if (readersOnly) {
            if (line.back() == '\n') copy += '\n';
        } else if (charset.at != std::string_view::npos && charset.at >= start && charset.at < end) {
            copy.append(line.substr(0, charset.at - start)).append("CHARSET").append(line.substr(charset.at - start + charset.size));
        } else {
            copy.append(line);
        }
        start = end;
    }
    return copy;
}

}  // namespace

QString CatalogProblem::message() const {
    if (line > 0) return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(problem);
    return QStringLiteral("%1: %2").arg(file, problem);
}

std::variant<Catalog, CatalogProblem> Catalog::read(const std::filesystem::path& path) {
    const QString name = shownName(path);
    // Never blocks: a FIFO opens at once and is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return wholeFile(name, QStringLiteral("no such file"));
        return wholeFile(name, QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return wholeFile(name, QStringLiteral("not a regular file"));
    auto tooLarge = [&] {
        return wholeFile(name, QStringLiteral("too large for a translation (at most %1 MiB)").arg(kMaxBytes >> 20));
    };
    if (std::size_t(st.st_size) > kMaxBytes) return tooLarge();
    std::string bytes;
    bytes.resize(std::size_t(st.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > kMaxBytes) return tooLarge();
            bytes.resize(std::min(bytes.size() * 2, kMaxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return wholeFile(name, QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0) break;
        have += std::size_t(n);
    }
    if (have > kMaxBytes) return tooLarge();
    bytes.resize(have);
    return parse(bytes, name);
}

std::variant<Catalog, CatalogProblem> Catalog::parse(std::string_view bytes, const QString& name) {
    if (bytes.size() > kMaxBytes)
        return wholeFile(name, QStringLiteral("too large for a translation (at most %1 MiB)").arg(kMaxBytes >> 20));
    if (!isValidUtf8(bytes)) {
        // Name the first line that is not, as the reader's editor would show it.
        int line = 1;
        std::size_t good = 0;
        for (std::size_t end = 0; end <= bytes.size(); ++end) {
            if (end == bytes.size() || bytes[end] == '\n') {
                if (!isValidUtf8(bytes.substr(good, end - good))) break;
                ++line;
                good = end + 1;
            }
        }
        return CatalogProblem{name, line, QStringLiteral("the text is not UTF-8 (save the file as UTF-8)")};
    }
    if (bytes.find('\0') != std::string_view::npos)
        return wholeFile(name, QStringLiteral("not a PO file (it holds NUL bytes)"));
    // The library converts every character of a file that declares its charset, only
    // to check it and to count columns for its messages, which costs more than all the
    // rest of the reading. The text has been checked as UTF-8 above, so the copy it
    // reads declares no charset ("CHARSET", as a template does), and it reads bytes.
    const DeclaredCharset declared = findCharset(bytes);
    if (declared.at != std::string_view::npos) {
        const QString charset = QString::fromUtf8(bytes.substr(declared.at, declared.size));
        if (charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 &&
            charset.compare(QLatin1String("CHARSET"), Qt::CaseInsensitive) != 0)
            return wholeFile(name, QStringLiteral("the header says charset=%1; a translation must be UTF-8").arg(charset));
    }
    const std::string copy = libraryCopy(bytes, declared);
    MemoryFile memory(copy);
    if (memory.name().empty()) return wholeFile(name, QStringLiteral("cannot be read (no room for a copy)"));
    Catalog catalog;
    // Room for every entry at once (an entry has one msgid line).
    qsizetype ids = 0;
    for (std::size_t at = bytes.find("msgid "); at != std::string_view::npos; at = bytes.find("msgid ", at + 6)) ++ids;
    catalog.byKey_.reserve(ids);
    catalog.byText_.reserve(ids);
    const PoRead read = readPoFile(memory.name(), [&catalog](const PoMessageBytes& m) {
        if (!m.translation) return;  // plural forms: no line of the script has them
        ++catalog.entries_;
        const QByteArray id(m.id);
        QByteArray translation;
        if (!m.fuzzy && *m.translation) translation = QByteArray(m.translation);
        TextTranslation& text = catalog.byText_[id];
        if (!translation.isNull()) {
            ++catalog.translated_;
            if (text.translation.isNull())
                text.translation = translation;
            else if (text.translation != translation)
                text.differ = true;
        }
        QByteArray key(m.context ? m.context : "");
        key.append('\x04').append(id);
        if (m.fuzzy && *m.translation) catalog.fuzzy_.insert(key);
        catalog.byKey_.insert(key, translation);
    });
    if (!read.opened) return wholeFile(name, QStringLiteral("cannot be read"));
    if (!read.errors.empty()) {
        const PoProblem& first = read.errors.front();
        return CatalogProblem{name, first.line, first.message};
    }
    catalog.language_ = poHeaderField(read.header, "Language");
    return catalog;
}

std::optional<QString> Catalog::translate(const QString& context, const QString& text) const {
    const QByteArray id = text.toUtf8();
    if (auto it = byKey_.constFind(context.toUtf8() + '\x04' + id); it != byKey_.cend()) {
        if (it->isNull()) return std::nullopt;  // there, but not translated (or fuzzy)
        return QString::fromUtf8(*it);
    }
    if (auto it = byText_.constFind(id); it != byText_.cend() && !it->differ && !it->translation.isNull())
        return QString::fromUtf8(it->translation);
    return std::nullopt;
}

Catalog::Standing Catalog::standing(const ScriptEntry& entry) const {
    const QByteArray key = entry.context.toUtf8() + '\x04' + entry.text.toUtf8();
    if (auto it = byKey_.constFind(key); it != byKey_.cend()) {
        if (!it->isNull()) return Standing::Translated;
        return fuzzy_.contains(key) ? Standing::Fuzzy : Standing::Untranslated;
    }
    return translate(entry) ? Standing::Translated : Standing::Missing;
}

bool Catalog::isForAnotherGame(const std::vector<ScriptEntry>& script) const {
    if (entries_ == 0) return false;
    QSet<QByteArray> scriptTexts;
    scriptTexts.reserve(qsizetype(script.size()));
    for (const ScriptEntry& e : script) scriptTexts.insert(e.text.toUtf8());
    int matched = 0;
    for (auto it = byText_.cbegin(); it != byText_.cend(); ++it)
        if (scriptTexts.contains(it.key())) ++matched;
    return qint64(matched) * 10 < qint64(byText_.size());
}

}  // namespace tess::translation
