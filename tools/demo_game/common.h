// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the parts of the demo-game generator.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace demo {

// Writes bytes to root/relative (relative uses '/'), creating the folders on the way.
// Throws std::runtime_error when the file cannot be written.
void writeFile(const QString& root, const QString& relative, const QByteArray& bytes);

// Joins lines with CR LF after every line, the line end of every text file of the game.
QByteArray crlfLines(const QStringList& lines);

// Encodes text as Shift-JIS (code page 932). Throws when a character has no CP932 form,
// so a typo in the story cannot silently become '?'.
QByteArray toCp932(const QString& text);

// Little-endian writers for the RIFF-based formats (WAV, AVI).
void putU16(QByteArray& out, uint16_t v);
void putU32(QByteArray& out, uint32_t v);
void putFourCC(QByteArray& out, const char* fourcc);
// Overwrites a 32-bit value written earlier (chunk sizes known only at the end).
void patchU32(QByteArray& out, qsizetype at, uint32_t v);

// A tiny deterministic random source: the same seed gives the same bytes on every
// machine and compiler, which keeps the demo game reproducible.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

}  // namespace demo
