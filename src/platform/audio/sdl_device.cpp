// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/sdl_device.h"

#include "platform/audio/audio_format.h"
#include "platform/audio/library_log.h"
#include "platform/audio/sound.h"

#include <SDL.h>

#include <mutex>

namespace tess::audio {

std::unique_ptr<SdlDevice> SdlDevice::open(Fill fill, bool avoidServer, bool dummyFallback, std::string* error) {
    std::unique_ptr<SdlDevice> device(new SdlDevice(std::move(fill)));
    // SDL's audio brings its event system with it, which would take over SIGINT and
    // SIGTERM and turn them into events nobody reads: the player could then not be
    // stopped by a logout or a kill. Leave the signals alone.
    std::unique_lock sdl(sdlAudioMutex());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The desktop's mixer lists the game by its name (a sound server's client and stream).
    SDL_SetHint(SDL_HINT_APP_NAME, "Tessaroon");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tessaroon");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Tessaroon");
    routeSdlLog();
    // A server that did not answer us would not answer SDL's ways to it either, which
    // wait for it far longer: SDL's own client of it, and ALSA, whose default device on
    // a desktop is that same server (its plugin asks the server first whether it runs).
    // SDL's other drivers only, then. ("disk" and "dummy" are only ever taken by name.)
    if (avoidServer) {
        std::string others;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            const std::string name = SDL_GetAudioDriver(i);
            if (name == "pulseaudio" || name == "alsa" || name == "disk" || name == "dummy") continue;
            others += (others.empty() ? "" : ",") + name;
        }
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, others.empty() ? "dummy" : others.c_str(), SDL_HINT_OVERRIDE);
    }
    // The default driver may come up and still have no device to open (no sound card,
    // no sound server): then play into the dummy driver rather than not at all.
    bool open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && device->openDevice();
    if (avoidServer) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!open && dummyFallback) {
        SDL_AudioQuit();
        open = SDL_AudioInit("dummy") == 0 && device->openDevice();
    }
    if (!open) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    sdl.unlock();
    // The device opens paused: hold it so from the start (see setRunning).
    SDL_LockAudioDevice(device->device_);
    device->held_ = true;
    return device;
}

bool SdlDevice::openDevice() {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device really takes. The device
    // opens paused.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    return true;
}

void SdlDevice::callback(void* self, std::uint8_t* stream, int length) {
    static_cast<SdlDevice*>(self)->fill_(reinterpret_cast<float*>(stream), length / int(sizeof(float) * kChannels));
}

SdlDevice::~SdlDevice() {
    if (device_ == 0) return;  // never opened (and SDL's audio already shut)
    // Closing waits for SDL's thread, which must not be left waiting for the lock.
    if (held_) SDL_UnlockAudioDevice(device_);
    held_ = false;
    std::lock_guard sdl(sdlAudioMutex());
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlDevice::setRunning(bool run) {
    if (run) {
        SDL_PauseAudioDevice(device_, 0);
        // SDL's thread, waiting for the lock, plays the next period at once.
        if (held_) SDL_UnlockAudioDevice(device_);
        held_ = false;
    } else {
        SDL_PauseAudioDevice(device_, 1);
        // After the callback under way (if any), SDL's thread sleeps on the lock rather
        // than waking every period to write silence.
        SDL_LockAudioDevice(device_);
        held_ = true;
    }
}

}  // namespace tess::audio
