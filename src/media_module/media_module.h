// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound and movie layer (FluidSynth, SDL, FFmpeg and the code over them) is a plugin
// of the player's own, loaded in the background once the window is up, so the player
// starts with Qt alone.

#include "platform/deferred_media.h"

#include <filesystem>
#include <optional>

namespace tess {

class GameFolder;

// `prepare` loads the plugin with every library it needs; `make` builds the real devices
// over `folder` (nothing when the plugin could not be loaded, and `whyNot` says why),
// with music played through `soundFont` when one is given. Call on the UI thread, after
// the application object exists.
DeferredMedia::Parts realMediaModule(const GameFolder& folder,
                                     std::optional<std::filesystem::path> soundFont = std::nullopt);

}  // namespace tess
