// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/cg_naming.h"

namespace tess {

// Zeros follow the value, not the digits' length: below 10 (negatives included) two, 10 to 99 one,
// 100 and up none.
QString cgPrefix(long long value, bool thumbnail) {
    const QString folder = thumbnail ? QStringLiteral("\\data\\smallsize\\") : QStringLiteral("\\data\\");
    if (value >= 100) return folder;
    if (value >= 10) return folder + QLatin1Char('0');
    return folder + QStringLiteral("00");
}

QString cgName(long long value, const QString& digits) {
    return cgPrefix(value, false) + digits + QStringLiteral(".jpg");
}

// The digits are the number's own text, so 7 names \data\007.jpg.
QString CGFileName(int n) { return cgName(n, QString::number(n)); }

QString CGThumbName(int n) { return cgPrefix(n, true) + QString::number(n) + QStringLiteral(".jpg"); }

}  // namespace tess
