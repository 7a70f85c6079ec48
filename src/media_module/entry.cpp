// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry point of the sound and movie plugin.
#include "media_module/media_host.h"
#include "platform/game_folder.h"
#include "platform/real_media.h"
#include "platform/trace.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) tess::Devices* tessaroon_make_media(const tess::MediaHost* host) {
    if (!host || !host->build || std::strcmp(host->build, tess::kMediaBuild) != 0) return nullptr;
    if (host->sameBuild) *host->sameBuild = true;
    if (!host->folder) return nullptr;
    if (host->trace) tess::writeTraceThrough(host->trace);
    tess::RealMediaOptions options;
    if (host->soundFont) options.soundFont = std::filesystem::path(host->soundFont);
    return new tess::RealMedia(*host->folder, std::move(options));
}
