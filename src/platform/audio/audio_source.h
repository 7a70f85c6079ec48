// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Something the mixer pulls sound from on the audio device's thread: the music's
// render-ahead buffer, the wave channel, the alert voice and a movie's sound.
// mixInto() is called from the device callback, so it must be quick: copy and add
// ready samples, never decode, load or wait for long.
//
// The device runs only while some source has something to play (active()); a source
// that starts to have something calls announce(), which wakes the device at once.

#include <atomic>

namespace tess::audio {

class Mixer;

class AudioSource {
public:
    virtual ~AudioSource() = default;

    // Adds `frames` interleaved stereo frames to `out` (which already holds the other
    // sources' sum).
    virtual void mixInto(float* out, int frames) = 0;

    // Whether the next mixInto() would add sound (or, for a movie, move its clock): the
    // device is paused while no source is active. Called on any thread, quickly.
    virtual bool active() const = 0;

protected:
    // The source has become active: the mixer it belongs to (if any) has its device
    // running again. Call it after the change that makes active() true, never while
    // holding a lock mixInto() or active() takes.
    void announce() const;

private:
    friend class Mixer;
    std::atomic<Mixer*> mixer_{nullptr};
};

}  // namespace tess::audio
