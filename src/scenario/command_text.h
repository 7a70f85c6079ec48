// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pure pieces of the scenario's command lines.

#include <QString>
#include <optional>

namespace tess {

struct CommandText {
    QChar letter;      // compared case-sensitively
    QString argument;  // from the third character on, untouched; empty when shorter
};

// Splits the text after the leading "." into its letter and argument; nothing for an
// empty command.
std::optional<CommandText> splitCommand(const QString& command);

// Reads a number the way the game's integer conversions do: blanks around an optional
// sign, digits and an optional fraction; the fraction rounds to the nearest whole
// number, halves to the even one. Nothing when the text is not a number.
std::optional<double> numberValue(const QString& text);
std::optional<long long> wholeNumber(const QString& text);

}  // namespace tess
