// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift-JIS as Windows reads it (code page 932).

#include <QString>
#include <string>
#include <string_view>

namespace tess {

// Decodes CP932 bytes. Invalid or truncated sequences become U+FFFD; never fails.
QString decodeCp932(std::string_view bytes);

// Encodes text as CP932; characters without a CP932 form become '?'.
std::string encodeCp932(const QString& text);

// True when the bytes are well-formed UTF-8 (used to tell how a file name was stored).
bool isValidUtf8(std::string_view bytes);

}  // namespace tess
