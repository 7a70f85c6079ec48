// SPDX-License-Identifier: GPL-3.0-or-later
#include "saves/end_record.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// formatEndRecord writes the count and then flags[1] onward, each line ending in CRLF; flags[0] is
// never written. With count 2 only flags[1] and flags[2] follow. Count 9 is written as it stands,
// but only four flags follow.
TEST(EndRecordFormat, WritesTheGamesBytes) {
    std::array<uint8_t, kEndings + 1> flags{0, 0, 0, 1, 0};
    EXPECT_EQ(formatEndRecord(4, flags), "4\r\n0\r\n0\r\n1\r\n0\r\n");
    EXPECT_EQ(formatEndRecord(2, flags), "2\r\n0\r\n0\r\n");
    EXPECT_EQ(formatEndRecord(9, flags), "9\r\n0\r\n0\r\n1\r\n0\r\n");  // never beyond the four rooms
}

// Parsing stops at the count, at four flags, at the first token that is not a number, or at the
// end of the input. flagsRead says how many were taken, and flags fill from index 1. Commas
// separate as well as CRLF.
TEST(EndRecordFormat, ReadsAsFarAsItIsValid) {
    struct Case {
        std::string bytes;
        int count, read;
        std::array<uint8_t, kEndings + 1> flags;
    } cases[] = {
        {"4\r\n0\r\n0\r\n1\r\n0\r\n", 4, 4, {0, 0, 0, 1, 0}},
        {"4\r\n1\r\n2\r\n", 4, 2, {0, 1, 2, 0, 0}},          // fewer flags than the count
        {"2\r\n1\r\n1\r\n1\r\n1\r\n", 2, 2, {0, 1, 1, 0, 0}},
        {"7\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n", 7, 4, {0, 1, 1, 1, 1}},
        {"4\r\n1\r\nx\r\n1\r\n", 4, 1, {0, 1, 0, 0, 0}},
        {"4,1,0,1,0", 4, 4, {0, 1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        auto r = parseEndRecord(c.bytes);
        ASSERT_TRUE(r) << c.bytes;
        EXPECT_EQ(r->count, c.count) << c.bytes;
        EXPECT_EQ(r->flagsRead, c.read) << c.bytes;
        EXPECT_EQ(r->flags, c.flags) << c.bytes;
    }
    // An empty record, or a negative count, gives no result at all.
    EXPECT_FALSE(parseEndRecord(""));
    EXPECT_FALSE(parseEndRecord("-1\r\n"));
}

}  // namespace
}  // namespace tess
