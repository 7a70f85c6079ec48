// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace tess {
namespace {

// glibc's CP932 table matches Windows on every two-byte pair but leaves out the few
// single bytes Windows maps to the private use area or passes through.
char16_t windowsSingleByte(unsigned char b) {
    // Zero means no special mapping, which callers test as false; no listed byte maps to zero.
    switch (b) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
    }
}

// These are the CP932 lead-byte ranges; 0xA0 to 0xDF lie between them and are single-byte
// characters.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    // iconv_open reports failure as (iconv_t)-1, which is also what the destructor checks.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts one unit; false when iconv rejects it.
    bool convert(const char* in, size_t inLen, char* out, size_t& outLen) {
        // encoder() is one shared static, so calls from several threads are serialized here.
        std::lock_guard lock(mutex_);
        // Resetting the shift state first keeps a previous failed call from affecting this unit.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        size_t left = outLen;
        size_t r = iconv(cd_, &src, &inLen, &dst, &left);
        // A unit only partly consumed, with inLen not zero, also counts as rejected.
        if (r == static_cast<size_t>(-1) || inLen != 0) return false;
        // On success outLen becomes the number of bytes written.
        outLen -= left;
        return true;
    }

private:
    iconv_t cd_;
    std::mutex mutex_;
};

Converter& encoder() {
    static Converter c("CP932", "UTF-16LE");
    return c;
}

// Every two-byte pair decoded once through iconv, on first use; 0 marks an invalid pair.
const std::vector<char16_t>& pairTable() {
    static const std::vector<char16_t> table = [] {
        // Indexed by (lead << 8) | trail, so every byte pair has a slot.
        std::vector<char16_t> t(65536, 0);
        Converter dec("UTF-16LE", "CP932");
        // Without a CP932 converter the table stays all zero, and every two-byte pair then decodes
        // to U+FFFD.
        if (!dec.ok()) return t;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char buf[8];
                size_t outLen = sizeof buf;
                // Only a result of exactly one UTF-16 unit is stored, assembled little-endian:
                // output bytes 0x42 0x30 give 0x3042.
                if (dec.convert(in, 2, buf, outLen) && outLen == 2)
                    t[(lead << 8) | trail] = char16_t(static_cast<unsigned char>(buf[0]) |
                                                      (static_cast<unsigned char>(buf[1]) << 8));
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

QString decodeCp932(std::string_view bytes) {
    QString out;
    // Each byte yields at most one character, so this is an upper bound.
    out.reserve(static_cast<qsizetype>(bytes.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII runs are by far the most common; copy them without iconv.
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        if (char16_t w = windowsSingleByte(b)) {
            out.append(QChar(w));
            ++i;
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
            // Linear mapping: 0xA1 becomes U+FF61 and 0xDF becomes U+FF9F.
            out.append(QChar(char16_t(0xFF61 + (b - 0xA1))));
            ++i;
            continue;
        }
        // A lead byte at the very end, or an invalid pair, consumes only that byte as U+FFFD; the
        // trail byte is then read again on its own.
        if (isLeadByte(b) && i + 1 < n) {
            if (char16_t w = pairTable()[(b << 8) | p[i + 1]]) {
                out.append(QChar(w));
                i += 2;
                continue;
            }
        }
        out.append(QChar(char16_t(0xFFFD)));
        ++i;
    }
    return out;
}

std::string encodeCp932(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()) * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        bool special = false;
        // The single-byte table is searched in reverse, so U+F8F0 goes back to 0xA0 and U+0080 to
        // 0x80.
        for (int b = 0x80; b <= 0xFF; ++b) {
            if (windowsSingleByte(static_cast<unsigned char>(b)) == u) {
                out.push_back(static_cast<char>(b));
                special = true;
                break;
            }
        }
        if (special) continue;
        // Each QChar is handed to iconv alone as one UTF-16LE unit, low byte first.
        const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        char buf[8];
        size_t outLen = sizeof buf;
        if (encoder().convert(in, 2, buf, outLen) && outLen > 0)
            out.append(buf, outLen);
        else
            out.push_back('?');
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        size_t len;
        // 0xC0 and 0xC1 are excluded because they could only start overlong two-byte forms, and
        // bytes above 0xF4 would exceed U+10FFFF.
        if (b < 0x80) len = 1;
        else if ((b & 0xE0) == 0xC0 && b >= 0xC2) len = 2;
        else if ((b & 0xF0) == 0xE0) len = 3;
        else if ((b & 0xF8) == 0xF0 && b <= 0xF4) len = 4;
        else return false;
        // A sequence cut off by the end of the input is rejected.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        if (len == 3) {
            const unsigned char c1 = static_cast<unsigned char>(bytes[i + 1]);
            if (b == 0xE0 && c1 < 0xA0) return false;        // overlong
            if (b == 0xED && c1 >= 0xA0) return false;       // surrogates
        }
        if (len == 4) {
            const unsigned char c1 = static_cast<unsigned char>(bytes[i + 1]);
            // 0xF0 with a second byte below 0x90 is overlong, and 0xF4 with 0x90 or more lies
            // beyond U+10FFFF.
            if (b == 0xF0 && c1 < 0x90) return false;
            if (b == 0xF4 && c1 >= 0x90) return false;
        }
        i += len;
    }
    // Empty input has nothing malformed, so it counts as valid.
    return true;
}

}  // namespace tess
