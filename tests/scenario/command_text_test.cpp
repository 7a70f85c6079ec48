// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario/command_text.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// The first character is the letter, and one separator (blank, underscore or tab) is dropped; the
// rest of the line is kept as it is. An empty string gives no command.
TEST(CommandText, LetterSeparatorArgument) {
    EXPECT_FALSE(splitCommand(QString()));
    auto c = splitCommand(QStringLiteral("c 12 "));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->letter, QLatin1Char('c'));
    EXPECT_EQ(c->argument, QStringLiteral("12 "));  // not trimmed
    EXPECT_EQ(splitCommand(QStringLiteral("k"))->argument, QString());
    EXPECT_EQ(splitCommand(QStringLiteral("c_"))->argument, QString());
    EXPECT_EQ(splitCommand(QStringLiteral("x\tmidi\\a b.mid"))->argument, QStringLiteral("midi\\a b.mid"));
}

// Surrounding blanks, a sign and leading zeros are accepted, and halves round to even (2.5 gives
// 2, 3.5 gives 4). Inner blanks, hex and a lone point give no number.
TEST(CommandText, WholeNumbersRoundHalvesToEven) {
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"12", 12}, {" 12 ", 12}, {"07", 7}, {"-3", -3}, {"+4", 4}, {"2.5", 2}, {"3.5", 4}, {"1.4", 1},
        {"abc", std::nullopt}, {"", std::nullopt}, {"1 2", std::nullopt}, {"0x10", std::nullopt}, {".", std::nullopt},
    };
    for (auto [text, want] : cases) EXPECT_EQ(wholeNumber(QString::fromUtf8(text)), want) << text;
}

}  // namespace
}  // namespace tess
