// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/output_backend.h"

#include "platform/audio/sdl_device.h"
#include "platform/audio/server_stream.h"
#include "platform/trace.h"

#include <QString>
#include <QtGlobal>

namespace tess::audio {

namespace {

std::unique_ptr<OutputBackend> sdlOrSilence(const OutputHooks& hooks, bool avoidServer, std::string* error) {
    if (auto device = SdlDevice::open(hooks.fill, avoidServer, hooks.dummyFallback, error)) return device;
    return std::make_unique<Silence>();
}

}  // namespace

std::unique_ptr<OutputBackend> openOutput(const OutputHooks& hooks) {
    // A driver named in SDL_AUDIODRIVER is SDL's to open; else the sound server, when
    // the session has one (no server, or one that refuses the stream or does not answer:
    // SDL's drivers are tried next, without its ways to a server that did not answer).
    bool unanswered = false;
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        std::string why;
        if (auto stream = ServerStream::open(hooks.fill, hooks.lost, &why, &unanswered)) return stream;
        if (unanswered) traceLine(QStringLiteral("audio: %1").arg(QString::fromStdString(why)));
    }
    std::string error;
    auto output = sdlOrSilence(hooks, unanswered, &error);
    if (!output->plays())
        traceLine(QStringLiteral("audio: no output device: %1").arg(QString::fromUtf8(error.c_str())));
    return output;
}

std::unique_ptr<OutputBackend> openOutputAfterLoss(const OutputHooks& hooks) {
    return sdlOrSilence(hooks, /*avoidServer=*/false, nullptr);
}

}  // namespace tess::audio
