#pragma once
// Something the mixer pulls sound from on the audio device's thread: the music's
// render-ahead buffer, the wave channel, the alert voice and, later, a movie's sound.
// mixInto() is called from the device callback, so it must be quick: copy and add
// ready samples, never decode, load or wait for long.

namespace tess::audio {

class AudioSource {
public:
    virtual ~AudioSource() = default;

    // Adds `frames` interleaved stereo frames to `out` (which already holds the other
    // sources' sum).
    virtual void mixInto(float* out, int frames) = 0;
};

}  // namespace tess::audio
