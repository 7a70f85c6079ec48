// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An SDL audio device as an output: SDL's own audio thread calls for the sound.
//
// SDL's thread goes on waking every period while its device is paused (to write
// silence), so the paused device is also held locked: that thread then sleeps on the
// lock until the device runs again, and the first callback follows right away instead
// of at the end of a silent period.

#include "platform/audio/output_backend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tess::audio {

class SdlDevice : public OutputBackend {
public:
    // Opens SDL's device, paused: the driver SDL_AUDIODRIVER names, else SDL's choice,
    // without its ways to the sound server when `avoidServer` (one that did not answer
    // us would keep SDL waiting far longer); then, with `dummyFallback`, SDL's dummy
    // driver. Null when none opens (SDL's audio is shut again); `error` then says why.
    static std::unique_ptr<SdlDevice> open(Fill fill, bool avoidServer, bool dummyFallback, std::string* error);
    // Closes the device and shuts SDL's audio.
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    std::string driver() const override { return driver_; }
    void setRunning(bool run) override;

private:
    explicit SdlDevice(Fill fill) : fill_(std::move(fill)) {}
    bool openDevice();
    static void callback(void* self, std::uint8_t* stream, int length);

    Fill fill_;
    std::uint32_t device_ = 0;
    bool held_ = false;  // the owner's thread holds the paused device's lock
    std::string driver_;
};

}  // namespace tess::audio
