// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the mixed sound goes: one of three outputs, chosen in one place.
//
// - the sound server's own stream (ServerStream, server_stream.h), for its short latency;
// - an SDL device (SdlDevice, sdl_device.h): the driver named in SDL_AUDIODRIVER, else
//   SDL's own choice, else its "dummy" driver, which consumes the sound at the real pace
//   and plays nothing (a machine without a sound card, a headless CI machine);
// - silence: no output at all; the music is then abandoned (its commands are dropped,
//   see MusicRenderer).
//
// openOutput() tries them in that order (the server only when SDL_AUDIODRIVER names no
// driver); openOutputAfterLoss() is where a sound server that has gone away leaves the
// sound: SDL, else silence.

#include <functional>
#include <memory>
#include <string>

namespace tess::audio {

class OutputBackend {
public:
    // Writes `frames` interleaved stereo frames at kSampleRate into `out`; called on the
    // output's own thread.
    using Fill = std::function<void(float* out, int frames)>;

    virtual ~OutputBackend() = default;

    // "server" for the sound server's stream, SDL's driver ("alsa", "pulseaudio",
    // "dummy", ...), empty for silence.
    virtual std::string driver() const = 0;
    // Whether anything takes the sound (false for silence).
    virtual bool plays() const { return true; }
    // Opened paused: runs (asks for sound) or pauses.
    virtual void setRunning(bool run) = 0;
    // What the sound server is asked to hold of the stream, in ms (0 without one).
    virtual int latencyMs() const { return 0; }
    // The output went away (the sound server did) and takes nothing any more.
    virtual bool failed() const { return false; }
};

// No output: nothing is asked for and nothing played.
class Silence : public OutputBackend {
public:
    std::string driver() const override { return {}; }
    bool plays() const override { return false; }
    void setRunning(bool) override {}
};

struct OutputHooks {
    OutputBackend::Fill fill;
    // The output went away (on the output's thread).
    std::function<void()> lost;
    // false: only the driver SDL chooses is tried, never its dummy one (tests).
    bool dummyFallback = true;
};

// The first output that opens, in the order above; silence at worst. May wait for the
// sound server (at most kServerConnectMs) and for SDL's drivers: the render thread's.
std::unique_ptr<OutputBackend> openOutput(const OutputHooks& hooks);
// After the sound server went away: SDL's drivers (its ways to the server included, as
// the server may come back), else silence.
std::unique_ptr<OutputBackend> openOutputAfterLoss(const OutputHooks& hooks);

}  // namespace tess::audio
