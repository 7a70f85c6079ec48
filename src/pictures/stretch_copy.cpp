// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/stretch_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace tess {

std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
    return out << '(' << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ')';
}

namespace {

constexpr QRgb kBlack = 0xFF000000u;

// The image may be replaced by a converted copy, so pixel pointers are taken only after this call.
void makeRgb32(QImage& img) {
    if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
}

// The half-open span [begin, end) of destination offsets (0 .. size-1) that fall inside
// [0, limit) once the rectangle starts at `origin`.
struct Span {
    int begin, end;
    bool empty() const { return begin >= end; }
};
Span clipSpan(int origin, int size, int limit) {
    const long long b = std::max<long long>(0, -static_cast<long long>(origin));
    const long long e = std::min<long long>(size, static_cast<long long>(limit) - origin);
    return {static_cast<int>(b), static_cast<int>(std::max(b, e))};
}

// Source coordinate of destination offset d: first + floor(d * srcSize / dstSize).
inline long long mapped(long long d, int first, int srcSize, int dstSize) {
    // d and both sizes are never negative here, so truncating division is the floor, and d *
    // srcSize is taken in long long. Example: srcSize 2, dstSize 5 maps d = 0..4 to 0, 0, 0, 1, 1.
    return first + d * srcSize / dstSize;
}

}  // namespace

void stretchCopy(QImage& target, const PixelRect& to, const QImage& source, const PixelRect& from) {
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
    if (target.isNull() || source.isNull()) return;
    makeRgb32(target);
    // The converted image is RGB32, so the copy is redone exactly once, one level deep.
    if (source.format() != QImage::Format_RGB32) {
        const QImage converted = source.convertToFormat(QImage::Format_RGB32);
        stretchCopy(target, to, converted, from);
        return;
    }

    // Clipping keeps the whole rectangle's offsets, so the kept columns map exactly as they would
    // unclipped.
    Span cols = clipSpan(to.x, to.w, target.width());
    const Span rows = clipSpan(to.y, to.h, target.height());
    if (cols.empty() || rows.empty()) return;

    // The mapping is monotonic, so the destination columns whose source column lies in
    // the picture form one run: trim the ends that map outside it.
    const int sw = source.width(), sh = source.height();
    while (!cols.empty() && mapped(cols.begin, from.x, from.w, to.w) < 0) ++cols.begin;
    while (!cols.empty() && mapped(cols.end - 1, from.x, from.w, to.w) >= sw) --cols.end;
    if (cols.empty()) return;

    const int n = cols.end - cols.begin;
    // Only the unscaled path reads this; with equal widths the run is contiguous in the source
    // from here.
    const int firstSrcCol = static_cast<int>(mapped(cols.begin, from.x, from.w, to.w));
    const bool unscaledCols = from.w == to.w;  // columns map one to one: a plain row copy
    std::vector<int> colTable;
    if (!unscaledCols) {
        colTable.resize(n);
        for (int i = 0; i < n; ++i) colTable[i] = static_cast<int>(mapped(cols.begin + i, from.x, from.w, to.w));
    }

    uchar* dstBits = target.bits();
    const qsizetype dstStride = target.bytesPerLine();
    const uchar* srcBits = source.constBits();
    const qsizetype srcStride = source.bytesPerLine();
    const int dstX = to.x + cols.begin;

    // When stretching vertically, several destination rows map to one source row, and each repeat
    // copies the line just written instead of sampling the source again.
    long long prevSrcRow = -1;
    QRgb* prevDst = nullptr;
    for (int dy = rows.begin; dy < rows.end; ++dy) {
        const long long sr = mapped(dy, from.y, from.h, to.h);
        // Rows whose source lies outside the picture are skipped and keep their pixels; prevSrcRow
        // and prevDst stay as they were.
        if (sr < 0 || sr >= sh) continue;
        QRgb* d = reinterpret_cast<QRgb*>(dstBits + (to.y + dy) * dstStride) + dstX;
        if (sr == prevSrcRow && prevDst) {
            // A repeated row: the line just drawn is the same.
            std::memcpy(d, prevDst, n * sizeof(QRgb));
        } else {
            const QRgb* s = reinterpret_cast<const QRgb*>(srcBits + sr * srcStride);
            if (unscaledCols) {
                std::memcpy(d, s + firstSrcCol, n * sizeof(QRgb));
            } else {
                const int* c = colTable.data();
                for (int i = 0; i < n; ++i) d[i] = s[c[i]];
            }
        }
        prevSrcRow = sr;
        prevDst = d;
    }
}

void fillBlack(QImage& target, const PixelRect& rect) {
    if (rect.w <= 0 || rect.h <= 0 || target.isNull()) return;
    makeRgb32(target);
    const Span cols = clipSpan(rect.x, rect.w, target.width());
    const Span rows = clipSpan(rect.y, rect.h, target.height());
    if (cols.empty() || rows.empty()) return;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int dy = rows.begin; dy < rows.end; ++dy) {
        // cols.begin is nonzero only when rect.x is negative, so rect.x + cols.begin is the first
        // column inside the target.
        QRgb* d = reinterpret_cast<QRgb*>(bits + (rect.y + dy) * stride) + rect.x + cols.begin;
        std::fill_n(d, cols.end - cols.begin, kBlack);
    }
}

}  // namespace tess
