#pragma once
// Opt-in diagnostics: with TESSAROON_TRACE=FILE every request to the outside world is
// appended to FILE as one line, flushed at once. Unset, nothing is written anywhere.

#include <QString>

namespace tess {

void traceLine(const QString& line);
bool traceEnabled();

}  // namespace tess
