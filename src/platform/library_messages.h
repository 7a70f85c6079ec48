#pragma once
// Nothing on the terminal: the player prints only its usage message and a fatal start
// error. What the libraries would print themselves (Qt's image readers: "JPEG datastream
// contains no image"; FluidSynth's errors about a file or a SoundFont; SDL's log) is
// dropped, or, when TESSAROON_TRACE is set, its warnings and errors are written to the
// trace (trace.h) as "LIBRARY LEVEL: MESSAGE" (debugging and information chatter never).
// FFmpeg's log is silenced where movies are decoded (video/movie_decoder.cpp).

namespace tess {

// Qt's message handler, FluidSynth's log function (with GLib's, which its SoundFont
// readers use) and SDL's log output, all at once: at program start, before anything
// loads a picture or a sound.
void routeLibraryMessages();

// FluidSynth's log function alone, for all its levels, errors and panics included, and
// GLib's default log handler: wherever FluidSynth is initialised, so no synthesizer
// ever logs to the terminal.
void routeFluidSynthLog();

}  // namespace tess
