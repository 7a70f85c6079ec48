// SPDX-License-Identifier: GPL-3.0-or-later
// The frames of the three transitions: the operations of chosen frames, the coverage
// of every flip frame, and frames drawn from two coded pictures read back pixel by pixel.
#include "coded_picture.h"
#include "pictures/transition_frames.h"

#include <gtest/gtest.h>

namespace tess::test {
namespace {

using K = TransitionKind;
// The whole 640 by 480 area, used as both the source and the target rectangle.
constexpr PixelRect kAll{0, 0, 640, 480};

DrawOp copyIn(PixelRect from, PixelRect to) { return DrawOp::copy(Buffer::Incoming, from, to); }
DrawOp copyOut(PixelRect from, PixelRect to) { return DrawOp::copy(Buffer::Outgoing, from, to); }
// Source strip i of the flip is 24 columns wide from x 24i, at full height. Strips 0 to 26 span x
// 0 to 647, so strip 26 reaches 8 columns past a 640-wide picture.
PixelRect strip(int i) { return {24 * i, 0, 24, 480}; }

TEST(TransitionFrames, FrameCounts) {
    EXPECT_EQ(frameCount(K::Squeeze), 21);
    EXPECT_EQ(frameCount(K::Shrink), 34);
    EXPECT_EQ(frameCount(K::Flip), 48);
}

// Squeeze frame f gives the outgoing picture 640(20 - f)/20 columns and the incoming picture the
// rest. Shrink frame f scales by p = 100 - 3f percent, placed at (3f, 3f); at p = 97, 620.8 by
// 465.6 truncate to 620 by 465. Flip frame f has s = f + 1.
TEST(TransitionFrames, WholeFramesOfSqueezeShrinkAndTheFlipEnds) {
    struct Row {
        const char* what;
        K kind;
        int frame;
        std::vector<DrawOp> ops;
    } rows[] = {
        {"squeeze first: the incoming part is 0 wide", K::Squeeze, 0,
         {copyOut(kAll, {0, 0, 640, 480}), copyIn(kAll, {640, 0, 0, 480})}},
        {"squeeze middle", K::Squeeze, 10, {copyOut(kAll, {0, 0, 320, 480}), copyIn(kAll, {320, 0, 320, 480})}},
        {"squeeze last", K::Squeeze, 20, {copyOut(kAll, {0, 0, 0, 480}), copyIn(kAll, {0, 0, 640, 480})}},
        {"shrink first", K::Shrink, 0, {copyIn(kAll, kAll), copyOut(kAll, {0, 0, 640, 480})}},
        {"shrink p = 97", K::Shrink, 1, {copyIn(kAll, kAll), copyOut(kAll, {3, 3, 620, 465})}},
        {"shrink p = 70", K::Shrink, 10, {copyIn(kAll, kAll), copyOut(kAll, {30, 30, 448, 336})}},
        {"shrink p = 19", K::Shrink, 27, {copyIn(kAll, kAll), copyOut(kAll, {81, 81, 121, 91})}},
        {"shrink last: the 6 x 4 remnant", K::Shrink, 33, {copyIn(kAll, kAll), copyOut(kAll, {99, 99, 6, 4})}},
        {"flip edge-on (s = 24)", K::Flip, 23,
         {DrawOp::fill(kAll), copyIn(kAll, {319, 0, 1, 480}), copyOut(kAll, {320, 0, 1, 480})}},
        {"flip last (s = 48): black only", K::Flip, 47, {DrawOp::fill(kAll)}},
    };
    for (const Row& r : rows) EXPECT_EQ(transitionFrame(r.kind, r.frame), r.ops) << r.what;
}

// Frame s - 1 holds one black fill, then one copy per strip, for 28 operations in all. For
// example, strip 13 at s = 12 has x = 13 x 12 + 156 = 312 and q = 13 x 12 / 4 = 39, giving height
// 480 - 78 = 402 and width 24 - 12.
TEST(TransitionFrames, FlipStrips) {
    struct Row {
        int s;
        int index;  // strip number
        DrawOp op;
    } rows[] = {
        // Outgoing, x = f(24 - s) + 13s, q = fs/4 truncated.
        {1, 0, copyOut(strip(0), {13, 0, 23, 480})},
        {1, 26, copyOut(strip(26), {611, 6, 23, 468})},
        {12, 0, copyOut(strip(0), {156, 0, 12, 480})},
        {12, 13, copyOut(strip(13), {312, 39, 12, 402})},
        {12, 26, copyOut(strip(26), {468, 78, 12, 324})},
        {23, 0, copyOut(strip(0), {299, 0, 1, 480})},
        {23, 26, copyOut(strip(26), {325, 149, 1, 182})},  // 149.5 truncated
        // Incoming, x = i(s - 24) + 13(48 - s), k = 25 - i, q = (48 - s)k/4 towards zero.
        {25, 0, copyIn(strip(0), {299, 143, 1, 194})},
        {25, 25, copyIn(strip(25), {324, 0, 1, 480})},
        {25, 26, copyIn(strip(26), {325, -5, 1, 490})},  // -5.75 towards zero
        {36, 0, copyIn(strip(0), {156, 75, 12, 330})},
        {36, 26, copyIn(strip(26), {468, -3, 12, 486})},
        {47, 0, copyIn(strip(0), {13, 6, 23, 468})},
        {47, 26, copyIn(strip(26), {611, 0, 23, 480})},  // -0.25 towards zero
    };
    for (const Row& r : rows) {
        const auto ops = transitionFrame(K::Flip, r.s - 1);
        ASSERT_EQ(ops.size(), 28u) << "s = " << r.s;
        EXPECT_EQ(ops.front(), DrawOp::fill(kAll)) << "s = " << r.s;
        EXPECT_EQ(ops[1 + r.index], r.op) << "s = " << r.s << " strip " << r.index;
    }
}

// s = 24 is skipped because its frame holds only two one-column copies. Outgoing strips are 24 - s
// wide from x 13s, so 27 of them end at 13s + 27(24 - s) = 648 - 14s. Incoming strips are s - 24
// wide from x 624 - 13s and end at 14s - 24.
TEST(TransitionFrames, FlipStripsLieSideBySideOverTheStatedSpans) {
    for (int s = 1; s <= 47; ++s) {
        if (s == 24) continue;
        const auto ops = transitionFrame(K::Flip, s - 1);
        ASSERT_EQ(ops.size(), 28u) << s;
        const bool outgoing = s < 24;
        const int left = outgoing ? 13 * s : 624 - 13 * s;
        const int right = outgoing ? 648 - 14 * s : 14 * s - 24;
        int x = left;
        for (int i = 0; i < 27; ++i) {
            const DrawOp& op = ops[1 + i];
            EXPECT_EQ(op.buffer, outgoing ? Buffer::Outgoing : Buffer::Incoming) << s;
            EXPECT_EQ(op.from, strip(i)) << s;
            EXPECT_EQ(op.to.x, x) << "s " << s << " strip " << i;
            // Each strip loses q rows at both top and bottom, so y + h / 2 stays 240 even when q
            // is negative, as with y -5 and height 490.
            EXPECT_EQ(op.to.y + op.to.h / 2, 240) << "strips are centred vertically";
            x += op.to.w;
        }
        EXPECT_EQ(x, right) << s;
    }
}

// ---- frames drawn from coded pictures ----

class DrawnFrames : public ::testing::Test {
protected:
    // The incoming picture is coded as buffer 0 and the outgoing as buffer 1, so every drawn pixel
    // reads back as its source pixel and picture.
    const QImage incoming = codedPicture(0);
    const QImage outgoing = codedPicture(1);
    QImage area;

    void draw(K kind, int frame) {
        area = QImage(640, 480, QImage::Format_RGB32);
        area.fill(qRgb(1, 2, 3));  // neither black nor coded: shows what no frame drew
        drawFrame(area, transitionFrame(kind, frame), incoming, outgoing);
    }
    Origin at(int x, int y) const { return originAt(area, x, y); }
};

// The outgoing copy is unscaled and the 0-wide incoming copy draws nothing, so the area equals the
// outgoing picture exactly.
TEST_F(DrawnFrames, FirstSqueezeFrameIsTheOutgoingPictureOnly) {
    draw(K::Squeeze, 0);
    EXPECT_EQ(area, outgoing);
}

// Each half squeezes 640 source columns into 320, so column x takes source column 2x.
TEST_F(DrawnFrames, MiddleSqueezeFrameHalvesBothPictures) {
    draw(K::Squeeze, 10);
    for (int y : {0, 201, 479})
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(at(x, y), x < 320 ? out(2 * x, y) : in(2 * (x - 320), y)) << x << ", " << y;
}

// Frame 33 puts the 6 by 4 outgoing remnant at (99, 99) over the full incoming picture. The window
// from 95 to 109 checks the remnant and the incoming pixels around it.
TEST_F(DrawnFrames, LastShrinkFrameLeavesASixByFourRemnant) {
    draw(K::Shrink, 33);
    const int cols[] = {0, 106, 213, 320, 426, 533};  // floor(dx * 640 / 6)
    const int rows[] = {0, 120, 240, 360};              // floor(dy * 480 / 4)
    for (int y = 95; y < 110; ++y)
        for (int x = 95; x < 110; ++x) {
            const bool remnant = x >= 99 && x < 105 && y >= 99 && y < 103;
            ASSERT_EQ(at(x, y), remnant ? out(cols[x - 99], rows[y - 99]) : in(x, y)) << x << ", " << y;
        }
    EXPECT_EQ(at(639, 479), in(639, 479));
}

TEST_F(DrawnFrames, FirstFlipFrameNarrowsEachStripAndBlacksOutTheRest) {
    draw(K::Flip, 0);  // s = 1: strips 23 wide from x 13, q = f / 4
    EXPECT_EQ(at(12, 240), black());
    // Strip 0 starts at x 13 with q 0, so its top-left pixel is the outgoing origin.
    EXPECT_EQ(at(13, 0), out(0, 0));
    EXPECT_EQ(at(35, 479), out(22, 479));  // dx 22 of 23 takes floor(22 * 24 / 23) = 22
    EXPECT_EQ(at(36, 0), out(24, 0));
    // Strip 26 at x 611, q 6: 16 columns of picture, then columns past the edge, black.
    EXPECT_EQ(at(611, 5), black());
    // Strip 26 starts at x 611 from source column 624, with q = 26 / 4 truncated to 6, so row 6
    // shows source row 0.
    EXPECT_EQ(at(611, 6), out(624, 0));
    EXPECT_EQ(at(626, 473), out(639, 478));  // dx 15: 624 + 15 * 24 / 23; dy 467: 467 * 480 / 468
    for (int x = 627; x < 640; ++x)
        for (int y = 0; y < 480; y += 7) ASSERT_EQ(at(x, y), black()) << x << ", " << y;
}

// At s = 24, only two one-column copies follow the black fill: the incoming picture at x 319 and
// the outgoing at x 320.
TEST_F(DrawnFrames, EdgeOnFrameIsTwoColumns) {
    draw(K::Flip, 23);
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(at(319, y), in(0, y));
        ASSERT_EQ(at(320, y), out(0, y));
    }
    for (int x : {0, 318, 321, 639}) EXPECT_EQ(at(x, 240), black()) << x;
}

TEST_F(DrawnFrames, FirstIncomingFlipFrameClipsItsTallLastStrip) {
    draw(K::Flip, 24);  // s = 25: one column per strip from x 299
    // At s = 25, strip 0 has k = 25 and q = 23 x 25 / 4, truncated to 143, so it is 194 rows tall
    // and spans rows 143 to 336.
    EXPECT_EQ(at(299, 142), black());
    EXPECT_EQ(at(299, 143), in(0, 0));
    EXPECT_EQ(at(299, 336), in(0, 477));  // 193 * 480 / 194
    EXPECT_EQ(at(299, 337), black());
    // Strip 25 has k = 0 and q = 0, so it is full height at x 324, drawn from source column 600.
    EXPECT_EQ(at(324, 0), in(600, 0));
    // Strip 26 starts 5 rows above the area and is 490 tall.
    EXPECT_EQ(at(325, 0), in(624, 4));      // dy 5: 5 * 480 / 490
    EXPECT_EQ(at(325, 479), in(624, 474));  // dy 484: 484 * 480 / 490
    EXPECT_EQ(at(326, 240), black());
}

}  // namespace
}  // namespace tess::test
