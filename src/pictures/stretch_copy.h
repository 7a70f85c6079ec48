// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two pixel operations of the transitions: a scaled copy that drops or repeats whole
// rows and columns (never smooths), and a black fill. They work on 32-bit scanlines
// directly, with the column mapping worked out once per copy, so a whole flip frame
// (27 strip copies and a fill of the area) costs well under a millisecond.

#include <QImage>
#include <iosfwd>

namespace tess {

// A rectangle by its top-left corner and size; a width or height of 0 is empty.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PixelRect& r);

// Copies the rectangle `from` of `source` into the rectangle `to` of `target`, scaled.
//
// The rule, in integer arithmetic: the destination pixel at offset (dx, dy) from the
// top-left corner of `to` (0 <= dx < to.w, 0 <= dy < to.h) takes the source pixel
//     column from.x + (dx * from.w) / to.w,   row from.y + (dy * from.h) / to.h
// with the divisions rounding down. Shrinking therefore keeps the first column (row)
// of each group it drops, and stretching repeats each column (row) as a block.
//
// - `to` may reach outside `target` (negative x or y included): only the part inside
//   `target` is drawn, with the mapping of the whole rectangle, so a clipped copy shows
//   exactly the pixels the unclipped one would have shown there.
// - Where `from` reaches outside `source`, those source pixels contribute nothing: the
//   destination pixels they map to keep what they held.
// - A width or height of 0 (or less) in either rectangle draws nothing.
// - `target` is kept in QImage::Format_RGB32 (converted once if it is not); `source`
//   should be RGB32 too, anything else is converted for each copy (slow).
// - `target` and `source` must be different images.
void stretchCopy(QImage& target, const PixelRect& to, const QImage& source, const PixelRect& from);

// Fills `rect` of `target` (clipped to it) with opaque black.
void fillBlack(QImage& target, const PixelRect& rect);

}  // namespace tess
