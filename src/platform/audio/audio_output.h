// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound card: one output whose callback plays the mixer, and the render-ahead thread
// that keeps the music's buffer filled and runs the output. The output is the first of
// the sound server's stream, an SDL device and silence that opens (output_backend.h); a
// sound server that goes away leaves the sound to SDL's drivers.
//
// The callback only copies and adds ready samples. The synthesizer renders on the
// render thread, kRenderAheadFrames ahead of the device, because FluidSynth loads
// SoundFont samples from disk inside its rendering.
//
// The device is paused whenever no source has anything to play (no music, no wave, no
// alert, no movie sound), so an idle player mixes nothing; a source that starts to play
// announces itself and the device runs again at once. With nothing to play the render
// thread sleeps until woken.
//
// SDL_AUDIODRIVER, when set, chooses SDL and its driver as usual ("disk" writes the sound
// to a file, "pulseaudio" is SDL's own way to the sound server). With no output at all
// the music is abandoned (its commands are dropped, see MusicRenderer).

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/music_renderer.h"
#include "platform/audio/output_backend.h"
#include "platform/audio/ring_buffer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tess::audio {

class AudioOutput {
public:
    // Adds the music's render-ahead buffer to `mixer`; nothing runs before start().
    // `dummyFallback` false: only the driver SDL chooses is tried (tests).
    AudioOutput(Mixer& mixer, MusicRenderer& music, bool dummyFallback = true);
    // Closes the device first, then stops the render thread.
    ~AudioOutput();

    // Starts the render thread, which opens the device so that the caller never waits
    // for the sound system to come up.
    void start();
    // There is new work for the render thread (a music command, a source that started).
    void wake();

    // The output in use once open: "server" for the sound server's own stream, else the
    // SDL driver ("alsa", "pulseaudio", "dummy", ...); empty before.
    std::string driver() const;
    // What the sound server is asked to hold of the stream, in ms (0 without one).
    int serverLatencyMs() const;
    // Whether the device is open and running (not paused).
    bool running() const;
    // Blocks until the device has been tried: true when one is open.
    bool waitUntilOpen();

private:
    class MusicFeed : public AudioSource {
    public:
        explicit MusicFeed(FrameRing& ring) : ring_(ring) {}
        // Music that starts (or comes back after running dry) is taken only once a whole
        // period of it is there: the device, woken at once, would otherwise play its
        // first few milliseconds and then a hole.
        void mixInto(float* out, int frames) override {
            if (!primed_ && wanted.load() && ring_.readable() < frames) return;
            primed_ = ring_.addTo(out, frames) == frames;
        }
        bool active() const override { return wanted.load() || ring_.readable() > 0; }
        // The music renders or waits for its restart (set by the render thread).
        std::atomic<bool> wanted{false};

    private:
        FrameRing& ring_;
        bool primed_ = false;  // the device callback's own
    };

    void run();
    OutputHooks hooks();
    // Closes the output in use, then takes the one `open` gives.
    void switchTo(std::unique_ptr<OutputBackend> (*open)(const OutputHooks&));
    void closeOutput();
    void setRunning(bool run);

    Mixer& mixer_;
    MusicRenderer& music_;
    bool dummyFallback_;
    FrameRing ring_;
    MusicFeed feed_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
    bool quit_ = false;
    bool tried_ = false;
    // Replaced by the render thread alone, under the mutex; read elsewhere under it.
    std::unique_ptr<OutputBackend> output_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace tess::audio
