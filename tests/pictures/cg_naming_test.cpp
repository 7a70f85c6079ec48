// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/cg_naming.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// Every number is zero-padded to three digits under a backslash path, and thumbnails take the same
// name under smallsize.
TEST(CGNaming, ThreeDigitsForEveryPicture) {
    const std::pair<int, const char*> cases[] = {
        {1, "\\data\\001.jpg"}, {7, "\\data\\007.jpg"},   {9, "\\data\\009.jpg"},  {10, "\\data\\010.jpg"},
        {42, "\\data\\042.jpg"}, {99, "\\data\\099.jpg"}, {100, "\\data\\100.jpg"}, {250, "\\data\\250.jpg"},
    };
    for (auto [n, name] : cases) EXPECT_EQ(CGFileName(n), QString::fromUtf8(name)) << n;
    EXPECT_EQ(CGThumbName(7), QStringLiteral("\\data\\smallsize\\007.jpg"));
    EXPECT_EQ(CGThumbName(123), QStringLiteral("\\data\\smallsize\\123.jpg"));
}

// The prefix is the zeros the number itself needs for three digits, followed by the text as
// written. For example, 7 needs "00", giving "00" + "07"; 12 needs "0", giving "012"; 100 needs
// none, giving "0100".
TEST(CGNaming, TheCommandsTextIsKeptBehindThePrefix) {
    EXPECT_EQ(cgName(7, QStringLiteral("07")), QStringLiteral("\\data\\0007.jpg"));
    EXPECT_EQ(cgName(12, QStringLiteral("12")), QStringLiteral("\\data\\012.jpg"));
    EXPECT_EQ(cgName(100, QStringLiteral("0100")), QStringLiteral("\\data\\0100.jpg"));
}

}  // namespace
}  // namespace tess
