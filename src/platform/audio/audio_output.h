#pragma once
// The sound card: one SDL output device whose callback plays the mixer, and the
// render-ahead thread that keeps the music's buffer filled.
//
// The callback only copies and adds ready samples. The synthesizer renders on the
// render thread, kRenderAheadFrames ahead of the device, because FluidSynth loads
// SoundFont samples from disk inside its rendering. With nothing to play the render
// thread sleeps until woken; the device keeps running on silence.
//
// Without a usable device (no sound card, a headless CI machine) the output falls back
// to SDL's "dummy" driver, which consumes the sound at the real pace and plays nothing;
// SDL_AUDIODRIVER chooses the driver as usual ("disk" writes the sound to a file).

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/music_renderer.h"
#include "platform/audio/ring_buffer.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tess::audio {

class AudioOutput {
public:
    // Adds the music's render-ahead buffer to `mixer`; nothing runs before start().
    AudioOutput(Mixer& mixer, MusicRenderer& music);
    // Closes the device first, then stops the render thread.
    ~AudioOutput();

    // Starts the render thread, which opens the device so that the caller never waits
    // for the sound system to come up.
    void start();
    // There is new work for the render thread (a music command).
    void wake();

    // The SDL driver in use once the device is open ("alsa", "dummy", ...); empty before.
    std::string driver() const;

private:
    class MusicFeed : public AudioSource {
    public:
        explicit MusicFeed(FrameRing& ring) : ring_(ring) {}
        void mixInto(float* out, int frames) override { ring_.addTo(out, frames); }

    private:
        FrameRing& ring_;
    };

    void run();
    bool openDevice();
    void closeDevice();

    Mixer& mixer_;
    MusicRenderer& music_;
    FrameRing ring_;
    MusicFeed feed_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
    bool quit_ = false;
    unsigned device_ = 0;
    std::string driver_;
    std::thread thread_;
};

}  // namespace tess::audio
