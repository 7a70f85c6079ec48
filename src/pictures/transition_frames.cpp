// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/transition_frames.h"

#include <cmath>
#include <ostream>

namespace tess {

std::ostream& operator<<(std::ostream& out, const DrawOp& op) {
    if (op.kind == DrawOp::Kind::FillBlack) return out << "fill " << op.to;
    return out << "copy " << (op.buffer == Buffer::Incoming ? "incoming " : "outgoing ") << op.from << " -> " << op.to;
}

int frameCount(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::Squeeze: return 21;  // until 32 * step passes 640
    case TransitionKind::Shrink: return 34;   // until 3 * step passes 100
    case TransitionKind::Flip: return 48;
    }
    return 0;
}

namespace {

// The flip cuts a picture into 27 strips of 24 columns. The last one, columns 624 to
// 647, reaches 8 columns past the right edge of a 640-column picture. Those columns are
// left outside the picture: the strip keeps its 24-column source width, so its columns
// are scaled exactly like every other strip's, and the destination columns that map past
// the edge are not drawn. Every flip frame starts with a black fill, so they show black.
constexpr int kStrips = 27;
constexpr int kStripWidth = 24;

PixelRect strip(int index) { return {kStripWidth * index, 0, kStripWidth, kAreaHeight}; }

// Squeeze, s = 0 .. 20: the outgoing picture is pressed towards the left edge while the
// incoming one grows in from the right, both at full height.
std::vector<DrawOp> squeeze(int s) {
    const int split = kAreaWidth - 32 * s;
    return {
        DrawOp::copy(Buffer::Outgoing, kWholeArea, {0, 0, split, kAreaHeight}),
        DrawOp::copy(Buffer::Incoming, kWholeArea, {split, 0, 32 * s, kAreaHeight}),
    };
}

// Shrink, s = 0 .. 33: the outgoing picture shrinks towards its top-left corner over
// the whole incoming one. The sizes are whole parts of products taken in double
// precision, as the game computed them.
std::vector<DrawOp> shrink(int s) {
    const int p = 100 - 3 * s;
    const int w = static_cast<int>(std::floor(p / 100.0 * kAreaWidth));
    const int h = static_cast<int>(std::floor(p / 100.0 * kAreaHeight));
    return {
        DrawOp::copy(Buffer::Incoming, kWholeArea, kWholeArea),
        DrawOp::copy(Buffer::Outgoing, kWholeArea, {3 * s, 3 * s, w, h}),
    };
}

// Flip, s = 1 .. 48 (the counter after this tick's increment), over a black area.
std::vector<DrawOp> flip(int s) {
    std::vector<DrawOp> ops{DrawOp::fill(kWholeArea)};
    if (s >= 1 && s <= 23) {
        // The outgoing picture turns away: strip f is narrowed to 24 - s columns and
        // shortened by q rows at top and bottom, more to the right, which looks farther.
        for (int f = 0; f < kStrips; ++f) {
            const int q = f * s / 4;
            ops.push_back(DrawOp::copy(Buffer::Outgoing, strip(f),
                                       {f * (24 - s) + 13 * s, q, 24 - s, kAreaHeight - 2 * q}));
        }
    } else if (s == 24) {
        // Edge-on: one column of each picture side by side in the middle.
        ops.push_back(DrawOp::copy(Buffer::Incoming, kWholeArea, {319, 0, 1, kAreaHeight}));
        ops.push_back(DrawOp::copy(Buffer::Outgoing, kWholeArea, {320, 0, 1, kAreaHeight}));
    } else if (s >= 25 && s <= 47) {
        // The incoming picture turns in, its left side farther away. k runs from 25 down
        // to -1; the division truncates towards zero, so the last strip gets a small
        // negative q and is a few rows taller than the area.
        for (int i = 0; i < kStrips; ++i) {
            const int k = 25 - i;
            const int q = (48 - s) * k / 4;
            ops.push_back(DrawOp::copy(Buffer::Incoming, strip(i),
                                       {i * (s - 24) + 13 * (48 - s), q, s - 24, kAreaHeight - 2 * q}));
        }
    }
    return ops;
}

}  // namespace

std::vector<DrawOp> transitionFrame(TransitionKind kind, int frame) {
    switch (kind) {
    case TransitionKind::Squeeze: return squeeze(frame);
    case TransitionKind::Shrink: return shrink(frame);
    case TransitionKind::Flip: return flip(frame + 1);
    }
    return {};
}

void drawFrame(QImage& area, const std::vector<DrawOp>& ops, const QImage& incoming, const QImage& outgoing) {
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::FillBlack)
            fillBlack(area, op.to);
        else
            stretchCopy(area, op.to, op.buffer == Buffer::Incoming ? incoming : outgoing, op.from);
    }
}

}  // namespace tess
