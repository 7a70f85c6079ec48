// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/cg_record.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(CGRecordFormat, WritesTheGamesBytes) {
    std::array<bool, kCGPictures + 1> seen{};
    seen[2] = true;
    EXPECT_EQ(formatCGRecord(3, seen), "3\r\n#FALSE#\r\n#TRUE#\r\n#FALSE#\r\n");
    EXPECT_EQ(formatCGRecord(0, seen), "0\r\n");
    seen[250] = true;
    // A count beyond the 250 pictures keeps its line; only real entries are written.
    const std::string big = formatCGRecord(300, seen);
    EXPECT_EQ(big.substr(0, 5), "300\r\n");
    EXPECT_EQ(std::count(big.begin(), big.end(), '\n'), 251);
    EXPECT_TRUE(big.ends_with("#TRUE#\r\n"));
}

TEST(CGRecordFormat, ReadsAsFarAsItIsValid) {
    struct Case {
        std::string bytes;
        int count, read;
        std::vector<int> seen;
    } cases[] = {
        {"3\r\n#FALSE#\r\n#TRUE#\r\n#FALSE#\r\n", 3, 3, {2}},
        {"3\r\n#TRUE#\r\n", 3, 1, {1}},                          // fewer entries than the count
        {"4\r\n#TRUE#\r\nyes\r\n#TRUE#\r\n", 4, 1, {1}},          // stops at the first bad entry
        {"2\r\n#TRUE#\r\n#TRUE#\r\n#TRUE#\r\n", 2, 2, {1, 2}},    // entries above the count are not read
        {"0\r\n", 0, 0, {}},
        {"3\n#TRUE#\n#FALSE#\n#TRUE#", 3, 3, {1, 3}},             // bare LF, no final line end
    };
    for (const auto& c : cases) {
        auto r = parseCGRecord(c.bytes);
        ASSERT_TRUE(r) << c.bytes;
        EXPECT_EQ(r->count, c.count) << c.bytes;
        EXPECT_EQ(r->entriesRead, c.read) << c.bytes;
        for (int i = 1; i <= kCGPictures; ++i)
            EXPECT_EQ(r->seen[i], std::find(c.seen.begin(), c.seen.end(), i) != c.seen.end()) << c.bytes << i;
    }
    EXPECT_FALSE(parseCGRecord(""));
    EXPECT_FALSE(parseCGRecord("many\r\n#TRUE#\r\n"));
}

TEST(CGRecordFormat, CountAboveTheArrayReadsOnlyWhatFits) {
    std::string bytes = "300\r\n";
    for (int i = 0; i < 300; ++i) bytes += "#TRUE#\r\n";
    auto r = parseCGRecord(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 300);
    EXPECT_EQ(r->entriesRead, 250);
}

}  // namespace
}  // namespace tess
