// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opt-in diagnostics: with TESSAROON_TRACE=FILE every request to the outside world is
// appended to FILE as one line, flushed at once. Unset, nothing is written anywhere.

#include <QString>

namespace tess {

void traceLine(const QString& line);
bool traceEnabled();

// The trace of the program that loaded this plugin: a plugin's lines (UTF-8) go to the
// same file, written by the program's own writer, which is given `context` back.
using TraceWriter = void (*)(void* context, const char* line);
void writeTraceThrough(TraceWriter writer, void* context);

}  // namespace tess
