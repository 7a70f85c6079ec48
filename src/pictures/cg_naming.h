// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How numbered pictures are named: picture n is data\NNN.jpg, its thumbnail
// data\smallsize\NNN.jpg. The prefix is chosen by the value and the number's text is
// appended as given, so "07" names data\0007.jpg just as the game did.

#include <QString>

namespace tess {

QString cgPrefix(long long value, bool thumbnail);
// The name relative to the game folder, with a leading backslash.
QString cgName(long long value, const QString& digits);
QString CGFileName(int n);
QString CGThumbName(int n);

}  // namespace tess
