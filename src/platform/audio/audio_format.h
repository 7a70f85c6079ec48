#pragma once
// The one sample format everything inside the player mixes in: interleaved stereo
// 32-bit float at 44.1 kHz. Sources convert to it once (waves when decoded, the synth
// by its own setting); SDL converts to whatever the device wants.

namespace tess::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

// Frames per device callback (about 23 ms): the unit the device consumes.
inline constexpr int kDeviceFrames = 1024;

// The music is rendered this far ahead of the device (about 93 ms), so a SoundFont
// sample loaded from disk in the middle of a piece never starves the device.
inline constexpr int kRenderAheadFrames = 4096;

// Music is rendered in chunks of this size; the synth itself works in 64-frame blocks
// and the end of a piece is detected after each of them.
inline constexpr int kRenderChunkFrames = 256;
inline constexpr int kSynthBlockFrames = 64;

inline constexpr double framesToMs(double frames) { return frames * 1000.0 / kSampleRate; }

}  // namespace tess::audio
