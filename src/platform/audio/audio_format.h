// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one sample format everything inside the player mixes in: interleaved stereo
// 32-bit float at 44.1 kHz. Sources convert to it once (waves when decoded, the synth
// by its own setting); SDL converts to whatever the device wants.

namespace tess::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

// Frames per device callback (about 23 ms): the unit the device consumes.
inline constexpr int kDeviceFrames = 1024;

// The music is rendered this far ahead of the device (about 370 ms), so a SoundFont
// sample loaded from disk in the middle of a piece never starves the device. What is
// rendered ahead and not yet played is dropped when a command cuts the music short, so
// a stop is still heard at once.
inline constexpr int kRenderAheadFrames = 16384;

// The render thread tops the music up in steps of this size (about 186 ms), so it wakes
// about five times a second. The synthesizer costs least in long runs: woken often for
// short ones, it finds its voices and samples gone from the processor's caches (and an
// otherwise idle processor slowed down), and needs up to a third more time.
inline constexpr int kRenderRefillFrames = 8192;

// Music is rendered in chunks of this size; the synth itself works in 64-frame blocks
// and the end of a piece is detected after each of them.
inline constexpr int kRenderChunkFrames = 256;
inline constexpr int kSynthBlockFrames = 64;

inline constexpr double framesToMs(double frames) { return frames * 1000.0 / kSampleRate; }

}  // namespace tess::audio
