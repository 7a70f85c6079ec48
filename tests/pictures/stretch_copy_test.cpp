// SPDX-License-Identifier: GPL-3.0-or-later
// The scaled copy without smoothing: which source column and row each destination pixel
// takes, clipping, empty rectangles, and the black fill.
#include "coded_picture.h"
#include "pictures/stretch_copy.h"

#include <gtest/gtest.h>
#include <vector>

namespace tess::test {
namespace {

constexpr QRgb kUntouched = 0xFF010203u;

QImage blankTarget(int w, int h) {
    QImage t(w, h, QImage::Format_RGB32);
    t.fill(kUntouched);
    return t;
}

// Source column of each pixel of row y; -1 where the target was not drawn.
std::vector<int> columnsOf(const QImage& t, int y) {
    std::vector<int> v;
    for (int x = 0; x < t.width(); ++x) {
        const Origin o = originAt(t, x, y);
        v.push_back(o.buffer == 0 ? o.x : -1);
    }
    return v;
}

// Source row of each pixel of column x; -1 where the target was not drawn.
std::vector<int> rowsOf(const QImage& t, int x) {
    std::vector<int> v;
    for (int y = 0; y < t.height(); ++y) {
        const Origin o = originAt(t, x, y);
        v.push_back(o.buffer == 0 ? o.y : -1);
    }
    return v;
}

TEST(StretchCopy, EachDestinationPixelTakesTheFlooredProportionalSourcePixel) {
    const QImage src = codedPicture(0, 8, 6);
    struct Case {
        const char* what;
        PixelRect to, from;
        std::vector<int> cols;  // source column at each x of an 8 x 1 target, -1 undrawn
    } cases[] = {
        // Repeating: 2 columns over 5 take 0,0,0,1,1 (floor(dx * 2 / 5)).
        {"repeat", {0, 0, 5, 1}, {3, 0, 2, 1}, {3, 3, 3, 4, 4, -1, -1, -1}},
        // Dropping: 8 columns into 3 keep 0, 2, 5 (floor(dx * 8 / 3)).
        {"drop", {1, 0, 3, 1}, {0, 0, 8, 1}, {-1, 0, 2, 5, -1, -1, -1, -1}},
        // One to one is an exact copy at an offset.
        {"unscaled", {2, 0, 4, 1}, {1, 0, 4, 1}, {-1, -1, 1, 2, 3, 4, -1, -1}},
        // A one-column destination takes the first source column.
        {"one column", {7, 0, 1, 1}, {5, 0, 3, 1}, {-1, -1, -1, -1, -1, -1, -1, 5}},
        // Part of the rectangle left of the target: the visible part keeps the mapping of
        // the whole rectangle (dx 3..5 of 6 over 3 source columns: 1, 2, 2).
        {"clipped left", {-3, 0, 6, 1}, {0, 0, 3, 1}, {1, 2, 2, -1, -1, -1, -1, -1}},
        // Part of it right of the target.
        {"clipped right", {6, 0, 4, 1}, {0, 0, 8, 1}, {-1, -1, -1, -1, -1, -1, 0, 2}},
        // Source columns beyond the source's right edge contribute nothing.
        {"past the source", {0, 0, 8, 1}, {4, 0, 8, 1}, {4, 5, 6, 7, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        QImage t = blankTarget(8, 1);
        stretchCopy(t, c.to, src, c.from);
        EXPECT_EQ(columnsOf(t, 0), c.cols) << c.what;
    }
}

TEST(StretchCopy, RowsFollowTheSameRuleIncludingANegativeTop) {
    const QImage src = codedPicture(0, 4, 6);
    struct Case {
        const char* what;
        PixelRect to, from;
        std::vector<int> rows;
    } cases[] = {
        {"repeat", {0, 0, 1, 6}, {0, 1, 1, 3}, {1, 1, 2, 2, 3, 3}},
        {"drop", {0, 1, 1, 3}, {0, 0, 1, 6}, {-1, 0, 2, 4, -1, -1}},
        // Starting two rows above the target: dy 2..5 of 0,0,1,1,2,2 are visible.
        {"negative y", {0, -2, 1, 6}, {0, 0, 1, 3}, {1, 1, 2, 2, -1, -1}},
        // Taller than the target at both ends, as the flip's last incoming strip is.
        {"taller than the target", {0, -1, 1, 8}, {0, 0, 1, 6}, {0, 1, 2, 3, 3, 4}},
        {"clipped bottom", {0, 4, 1, 4}, {0, 0, 1, 4}, {-1, -1, -1, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        QImage t = blankTarget(1, 6);
        stretchCopy(t, c.to, src, c.from);
        EXPECT_EQ(rowsOf(t, 0), c.rows) << c.what;
    }
}

TEST(StretchCopy, BothDirectionsAtOnce) {
    const QImage src = codedPicture(0, 6, 4);
    QImage t = blankTarget(4, 8);
    stretchCopy(t, {0, 0, 3, 8}, src, {0, 0, 6, 4});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x) ASSERT_EQ(originAt(t, x, y), in(2 * x, y / 2)) << x << ", " << y;
    EXPECT_EQ(columnsOf(t, 7).back(), -1);
}

TEST(StretchCopy, EmptyOrOutsideRectanglesDrawNothing) {
    const QImage src = codedPicture(0, 8, 8);
    const PixelRect cases[][2] = {
        {{2, 0, 0, 8}, {0, 0, 8, 8}},   // destination width 0
        {{0, 2, 8, 0}, {0, 0, 8, 8}},   // destination height 0
        {{0, 0, 8, 8}, {0, 0, 0, 8}},   // source width 0
        {{0, 0, -3, 8}, {0, 0, 8, 8}},  // negative width
        {{8, 0, 4, 8}, {0, 0, 8, 8}},   // right of the target
        {{0, -9, 8, 9}, {0, 0, 8, 8}},  // above the target
        {{0, 0, 8, 8}, {8, 0, 4, 8}},   // wholly beyond the source
    };
    for (const auto& c : cases) {
        QImage t = blankTarget(8, 8);
        const QImage before = t.copy();
        stretchCopy(t, c[0], src, c[1]);
        EXPECT_EQ(t, before) << c[0] << " from " << c[1];
    }
}

TEST(StretchCopy, OtherFormatsAreCopiedAsTheirColours) {
    QImage src(3, 1, QImage::Format_RGB888);
    src.setPixel(0, 0, qRgb(10, 20, 30));
    src.setPixel(1, 0, qRgb(40, 50, 60));
    src.setPixel(2, 0, qRgb(70, 80, 90));
    QImage t(6, 1, QImage::Format_ARGB32_Premultiplied);
    t.fill(Qt::white);
    stretchCopy(t, {0, 0, 6, 1}, src, {0, 0, 3, 1});
    EXPECT_EQ(t.format(), QImage::Format_RGB32);
    const QRgb want[] = {qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(40, 50, 60),
                         qRgb(40, 50, 60), qRgb(70, 80, 90), qRgb(70, 80, 90)};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(t.pixel(x, 0), want[x]) << x;
}

TEST(FillBlack, FillsOnlyTheClippedRectangle) {
    QImage t = blankTarget(5, 4);
    fillBlack(t, {3, -1, 10, 3});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(t.pixel(x, y), (x >= 3 && y < 2) ? qRgb(0, 0, 0) : kUntouched) << x << ", " << y;
    const QImage before = t.copy();
    fillBlack(t, {0, 0, 0, 4});
    EXPECT_EQ(t, before);
}

}  // namespace
}  // namespace tess::test
