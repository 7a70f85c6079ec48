// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small game folder made by a test: files with the names and bytes the test chooses.

#include "platform/cp932.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

namespace tess::test {

class GameDir {
public:
    GameDir() { dir_.setAutoRemove(true); }

    std::filesystem::path path() const { return std::filesystem::path(dir_.path().toStdString()); }
    QString qpath() const { return dir_.path(); }

    // Writes raw bytes to a name relative to the folder ("data/012.jpg").
    void write(const std::string& name, const std::string& bytes) const {
        const auto p = path() / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // The scenario, given as UTF-8 lines, stored as Shift-JIS with CR LF after each.
    void script(std::initializer_list<QString> lines) const {
        std::string bytes;
        for (const QString& l : lines) bytes += encodeCp932(l) + "\r\n";
        write("datafile", bytes);
    }

    // A solid picture of one colour, JPEG or BMP by the name's extension.
    void picture(const std::string& name, QColor color, QSize size = {640, 480}) const {
        QImage img(size, QImage::Format_RGB32);
        img.fill(color);
        const auto p = path() / name;
        std::filesystem::create_directories(p.parent_path());
        img.save(QString::fromStdString(p.string()), nullptr, 100);
    }

    std::string read(const std::string& name) const {
        std::ifstream in(path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path() / name); }

private:
    QTemporaryDir dir_;
};

// The bytes of a JPEG of one colour.
inline std::string jpegBytes(QColor color, QSize size = {640, 480}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 90);
    return bytes.toStdString();
}

// A small JPEG whose frame header claims `side` x `side` pixels: decoding it as it says
// would take side * side * 4 bytes.
inline std::string jpegClaimingSize(int side) {
    std::string bytes = jpegBytes(QColor(20, 20, 200), {16, 16});
    const size_t sof = bytes.find("\xFF\xC0", 2);
    if (sof == std::string::npos) return {};
    bytes[sof + 5] = char(side >> 8), bytes[sof + 6] = char(side & 0xFF);
    bytes[sof + 7] = char(side >> 8), bytes[sof + 8] = char(side & 0xFF);
    return bytes;
}

}  // namespace tess::test
