// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/path_name.h"

#include "platform/cp932.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

namespace tess {
namespace fs = std::filesystem;

QString PathName::shownName(const std::string& bytes) {
    if (isValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return decodeCp932(bytes);
}

QString PathName::shown() const { return shownName(path.native()); }

QString PathName::forQt() const { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

PathName PathName::fromQt(const QString& given) {
    const QStringList parts = given.split(QLatin1Char('/'));
    fs::path out = given.startsWith(QLatin1Char('/')) ? fs::path("/") : fs::path();
    std::error_code ec;
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        const std::string spelled = part.toStdString();
        if (part == QLatin1String(".") || part == QLatin1String("..") || fs::exists(out / spelled, ec)) {
            out /= spelled;
            continue;
        }
        // The name as the dialog read it from its bytes (the locale's decoding, which
        // cannot carry Shift-JIS), or as we read it.
        fs::path found;
        const fs::path dir = out.empty() ? fs::path(".") : out;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string bytes = it->path().filename().native();
            if (QFile::decodeName(QByteArray::fromStdString(bytes)) == part || shownName(bytes) == part) {
                found = it->path().filename();
                break;
            }
        }
        out /= found.empty() ? fs::path(spelled) : found;
    }
    return PathName{out};
}

QVariant PathName::stored() const {
    const std::string& bytes = path.native();
    if (isValidUtf8(bytes)) return QString::fromStdString(bytes);
    return QByteArray::fromStdString(bytes);
}

PathName PathName::fromStored(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return PathName{fs::path(value.toByteArray().toStdString())};
    return PathName{fs::path(value.toString().toStdString())};
}

}  // namespace tess
