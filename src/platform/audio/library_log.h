// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Nothing on the terminal from the libraries under the sound layer: FluidSynth (all its
// levels, errors and panics included), GLib (which FluidSynth's SoundFont readers,
// libinstpatch, log through) and SDL. Their warnings and errors go to the trace when
// TESSAROON_TRACE is set ("fluidsynth error: ..."), everything else nowhere. See
// library_messages.h for Qt's.

namespace tess::audio {

// FluidSynth's one log function for all levels, and GLib's handlers: wherever FluidSynth
// is initialised, before a synthesizer or a SoundFont could log. Once per process.
void routeFluidSynthLog();

// SDL's log output: before SDL's audio comes up. Once per process.
void routeSdlLog();

}  // namespace tess::audio
