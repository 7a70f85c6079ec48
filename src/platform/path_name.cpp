// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/path_name.h"

#include "platform/cp932.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <vector>

namespace tess {
namespace fs = std::filesystem;

// Bytes that are valid UTF-8 are always shown as UTF-8; any other bytes are decoded as CP932, so a
// path's text never depends on the locale.
QString PathName::shownName(const std::string& bytes) {
    if (isValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return decodeCp932(bytes);
}

QString PathName::shown() const { return shownName(path.native()); }

QString PathName::forQt() const { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

std::optional<PathName> PathName::fromQt(const QString& given) {
    const QStringList parts = given.split(QLatin1Char('/'));
    fs::path out = given.startsWith(QLatin1Char('/')) ? fs::path("/") : fs::path();
    std::error_code ec;
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        const std::string spelled = part.toStdString();
        // A component kept as spelled is written in UTF-8 bytes, whatever its bytes are on disk.
        if (part == QLatin1String(".") || part == QLatin1String("..") || fs::exists(out / spelled, ec)) {
            out /= spelled;
            continue;
        }
        // The name as we read it (CP932, which keeps every character), else as the
        // dialog read it from its bytes (the locale's decoding, which cannot carry
        // Shift-JIS and may read several names alike).
        std::vector<fs::path> exact, alike;
        // A relative path with no component yet is matched against the current directory.
        const fs::path dir = out.empty() ? fs::path(".") : out;
        // When the folder cannot be listed, both lists stay empty and the component is kept as
        // spelled.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string bytes = it->path().filename().native();
            if (shownName(bytes) == part) exact.push_back(it->path().filename());
            else if (QFile::decodeName(QByteArray::fromStdString(bytes)) == part)
                alike.push_back(it->path().filename());
        }
        // The locale's matches count only when nothing matches exactly: two Shift-JIS names of one
        // length may both decode to the same replacement characters, which gives two alike and no
        // answer.
        const std::vector<fs::path>& found = exact.empty() ? alike : exact;
        if (found.size() > 1) return std::nullopt;
        // No match at all keeps the UTF-8 spelling, which covers a name that does not exist yet.
        out /= found.empty() ? fs::path(spelled) : found.front();
    }
    return PathName{out};
}

QVariant PathName::stored() const {
    const std::string& bytes = path.native();
    if (isValidUtf8(bytes)) return QString::fromStdString(bytes);
    return QByteArray::fromStdString(bytes);
}

PathName PathName::fromStored(const QVariant& value) {
    // A byte array gives the path its bytes unchanged; text gives its UTF-8 bytes, which is what
    // stored() kept for a UTF-8 path.
    if (value.typeId() == QMetaType::QByteArray) return PathName{fs::path(value.toByteArray().toStdString())};
    return PathName{fs::path(value.toString().toStdString())};
}

}  // namespace tess
