// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

struct DecodeCase {
    std::string bytes;
    std::u16string text;
};

TEST(Cp932, DecodesLikeWindows) {
    const DecodeCase cases[] = {
        {"abc\\", u"abc\\"},                       // 0x5C stays a backslash, not a yen sign
        {"\x83\x5C", u"ソ"},                        // 0x5C as a trailing byte
        {"\x95\x5C\x94\x5C", u"表能"},
        {"\x82\xA0\x82\xA2", u"あい"},
        {"\xB1\xB2", u"ｱｲ"},                       // half-width katakana
        {"\x87\x40", u"①"},                        // NEC special row
        {"\x81\x60", u"～"},                        // wave dash as Windows maps it
        {std::string("\x80\xA0\xFD\xFE\xFF", 5), u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        {std::string("\x1A\x1C\x7F", 3), u"\u001A\u001C\u007F"},
        {"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeCp932(c.bytes), QString::fromStdU16String(c.text)) << c.bytes;
}

TEST(Cp932, InvalidBytesBecomeReplacementAndNeverStop) {
    EXPECT_EQ(decodeCp932("\x82"), QString(QChar(0xFFFD)));             // truncated pair
    EXPECT_EQ(decodeCp932("\x82\x20x"), QString(QChar(0xFFFD)) + " x");  // bad trail byte
    EXPECT_EQ(decodeCp932("\x85\x40"), QString(QChar(0xFFFD)) + "@");    // unassigned pair
}

TEST(Cp932, EncodeRoundTrips) {
    const QString text = QStringLiteral("Talmoのテーマ ソ表能 ｱ①\\");
    EXPECT_EQ(decodeCp932(encodeCp932(text)), text);
    EXPECT_EQ(encodeCp932(QStringLiteral("ソ")), std::string("\x83\x5C"));
}

TEST(Cp932, TellsUtf8Apart) {
    EXPECT_TRUE(isValidUtf8("題字.jpg"));
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_FALSE(isValidUtf8(encodeCp932(QStringLiteral("題字.jpg"))));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));  // overlong
}

}  // namespace
}  // namespace tess
