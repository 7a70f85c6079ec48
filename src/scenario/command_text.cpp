// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario/command_text.h"

#include <cmath>

namespace tess {

std::optional<CommandText> splitCommand(const QString& command) {
    if (command.isEmpty()) return std::nullopt;
    // The second character is skipped. For example, "x song" gives 'x' and "song", while "x" or
    // "xy" gives an empty argument.
    return CommandText{command[0], command.size() >= 3 ? command.mid(2) : QString()};
}

std::optional<double> numberValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) ++i;
    int digits = 0;
    bool point = false;
    // Only one point is accepted, so "1.2.3" is refused. "." alone fails the digit count, and
    // "-.5" passes.
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> wholeNumber(const QString& text) {
    auto v = numberValue(text);
    // The bound keeps the cast in range. Rounding gives 2 for "2.5" and 4 for "3.5".
    if (!v || std::fabs(*v) > 9.0e15) return std::nullopt;
    return static_cast<long long>(std::nearbyint(*v));  // default rounding: halves to even
}

}  // namespace tess
