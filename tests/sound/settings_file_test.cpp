// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/settings_file.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(SettingsFile, FifteenBytesForThreeSettings) {
    // Each number sits between two blanks and ends with CR LF: five bytes each, fifteen for three.
    EXPECT_EQ(formatSettings({1, 1, 0}), std::string(" 1 \r\n 1 \r\n 0 \r\n"));
    EXPECT_EQ(formatSettings({1, 1, 0}).size(), 15u);
    EXPECT_EQ(formatSettings({2, 0, 255}), std::string(" 2 \r\n 0 \r\n 255 \r\n"));
}

TEST(SettingsFile, ReadsThreeNumbersOrNothing) {
    EXPECT_EQ(parseSettings(" 1 \r\n 0 \r\n 1 \r\n"), (SoundSettings{1, 0, 1}));
    // Commas also separate the numbers; too few values, a value over 255, a word or an empty file
    // all give no settings.
    EXPECT_EQ(parseSettings("1,2,0"), (SoundSettings{1, 2, 0}));
    EXPECT_FALSE(parseSettings(" 1 \r\n 1 \r\n"));
    EXPECT_FALSE(parseSettings(" 1 \r\n 300 \r\n 1 \r\n"));
    EXPECT_FALSE(parseSettings(" 1 \r\n on \r\n 1 \r\n"));
    EXPECT_FALSE(parseSettings(""));
}

}  // namespace
}  // namespace tess
