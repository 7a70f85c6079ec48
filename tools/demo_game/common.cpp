// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_game/common.h"

#include "platform/cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

namespace demo {

// mkpath creates every missing folder and succeeds when the folder already exists; a short write
// also counts as a failure.
void writeFile(const QString& root, const QString& relative, const QByteArray& bytes) {
    const QString path = QDir(root).filePath(relative);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + path.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Every line, the last one included, gets CR LF; an empty list gives an empty array.
QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += toCp932(line);
        out += "\r\n";
    }
    return out;
}

// The round trip catches characters the encoder cannot map, because their encoded bytes decode to
// different text.
QByteArray toCp932(const QString& text) {
    const std::string bytes = tess::encodeCp932(text);
    if (tess::decodeCp932(bytes) != text)
        throw std::runtime_error("text has no Shift-JIS form: " + text.toStdString());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Low byte first: 0x1234 becomes 34 12.
void putU16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void putU32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putFourCC(QByteArray& out, const char* fourcc) { out.append(fourcc, 4); }

// The four bytes at `at` must already exist; 0x01020304 is stored as 04 03 02 01.
void patchU32(QByteArray& out, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace demo
