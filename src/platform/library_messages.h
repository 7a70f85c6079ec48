// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Nothing on the terminal while playing: the player prints only its usage message and a
// fatal start error. What the libraries would print themselves is dropped or, when
// TESSAROON_TRACE is set, their warnings and errors are written to the trace (trace.h)
// as "LIBRARY LEVEL: MESSAGE" (debugging and information chatter never). Qt's critical
// and fatal messages (no display, no platform plugin) reach the terminal as any Qt
// program's do, a fatal one with the few warnings that explain it.
//
// Here Qt's (its picture readers: "JPEG datastream contains no image", "exceeds the
// current allocation limit"); the sound and movie layer routes FluidSynth's, GLib's and
// SDL's (audio/library_log.h) and silences FFmpeg's (video/movie_decoder.cpp).

namespace tess {

// Qt's message handler: at program start, before anything Qt could print.
void routeQtMessages();

}  // namespace tess
