// SPDX-License-Identifier: GPL-3.0-or-later
// The player's own pictures for a game folder that lacks its buttons.
#include "app/design_art.h"

#include <gtest/gtest.h>

namespace tess::test {
namespace {

// The round buttons let the window's background show at their corners.
TEST(DesignArt, RoundButtonsHaveTransparentCorners) {
    for (const art::Glyph glyph : {art::Glyph::Advance, art::Glyph::Choice, art::Glyph::Back, art::Glyph::Stop}) {
        const QImage icon = art::buttonIcon(glyph, QSize(32, 32));
        ASSERT_TRUE(icon.hasAlphaChannel());
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
    }
}

}  // namespace
}  // namespace tess::test
