// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frames of the three animated transitions as lists of drawing operations: which
// buffer is copied from where to where, and what is filled black. Nothing here touches
// the window; the timer handler draws a frame by handing its list to drawFrame.

#include "pictures/stretch_copy.h"

#include <QImage>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace tess {

// The values EffectKind takes while a transition runs.
enum class TransitionKind : uint8_t { Squeeze = 1, Shrink = 2, Flip = 3 };

// The picture area all frames are drawn for.
constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 480;
constexpr PixelRect kWholeArea{0, 0, kAreaWidth, kAreaHeight};

// A picture as a buffer holds it: 32-bit and exactly the area's size; a picture of
// another size keeps its top-left corner, black elsewhere.
QImage asBuffer(const QImage& picture);

// The off-screen buffers a copy reads: Master(0) holds the incoming picture, Master(1)
// the outgoing one.
enum class Buffer : uint8_t { Incoming = 0, Outgoing = 1 };

struct DrawOp {
    enum class Kind : uint8_t { Copy, FillBlack };
    Kind kind = Kind::Copy;
    Buffer buffer = Buffer::Incoming;  // copies only
    PixelRect from;                    // copies only: the rectangle of the buffer's picture
    PixelRect to;                      // the rectangle of the area

    static DrawOp copy(Buffer b, PixelRect from, PixelRect to) { return {Kind::Copy, b, from, to}; }
    static DrawOp fill(PixelRect to) { return {Kind::FillBlack, Buffer::Incoming, {}, to}; }
    bool operator==(const DrawOp&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DrawOp& op);

// Ticks a transition takes: squeeze 21, shrink 34, flip 48.
int frameCount(TransitionKind kind);

// The operations of one tick, in drawing order. `frame` is the frame counter EffectStep
// as the tick finds it: 0 for the first tick, frameCount(kind) - 1 for the last. The
// finishing copy of the incoming picture is not part of any frame.
//
// Each operation is exactly what the frame's formula gives, degenerate ones included:
// the first squeeze frame still has its incoming copy of width 0 (it draws nothing), and
// the flip's incoming strip 26 starts above the area (it is clipped when drawn).
std::vector<DrawOp> transitionFrame(TransitionKind kind, int frame);

// Draws `ops` into `area` from the two buffers.
void drawFrame(QImage& area, const std::vector<DrawOp>& ops, const QImage& incoming, const QImage& outgoing);

}  // namespace tess
