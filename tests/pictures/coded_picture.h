// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures whose every pixel tells where it came from: which buffer, which column, which
// row. A drawn frame can then be read back pixel by pixel as "source (x, y) of buffer b".

#include <QImage>
#include <ostream>

namespace tess::test {

struct Origin {
    int buffer = -1;  // 0 incoming, 1 outgoing; -1 black; -2 anything else
    int x = 0, y = 0;
    bool operator==(const Origin&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Origin& o) {
    if (o.buffer == -1) return out << "black";
    if (o.buffer == -2) return out << "other";
    return out << (o.buffer == 0 ? "in(" : "out(") << o.x << ", " << o.y << ')';
}
inline Origin black() { return {-1, 0, 0}; }
inline Origin in(int x, int y) { return {0, x, y}; }
inline Origin out(int x, int y) { return {1, x, y}; }

// Red: the low byte of x; green: the low byte of y; blue: a marker bit, the buffer and
// the high bits of x and y. Black can never be a coded pixel.
inline QImage codedPicture(int buffer, int w = 640, int h = 480) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 0x80 | (buffer << 4) | ((x >> 8) << 2) | (y >> 8)));
    return img;
}

inline Origin originAt(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    if ((p & 0xFFFFFF) == 0) return black();
    const int b = qBlue(p);
    if (!(b & 0x80)) return {-2, 0, 0};
    return {(b >> 4) & 1, qRed(p) | (((b >> 2) & 3) << 8), qGreen(p) | ((b & 1) << 8)};
}

}  // namespace tess::test
