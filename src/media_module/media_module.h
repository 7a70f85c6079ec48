#pragma once
// The sound and movie layer (FluidSynth, SDL, FFmpeg and the code over them) travels
// inside the player's own file as a loadable module, so the player starts with Qt alone
// and loads the layer in the background once its window is up.

#include "platform/deferred_media.h"

#include <filesystem>
#include <optional>

namespace tess {

class GameFolder;

// `prepare` loads the module with every library it needs; `make` builds the real media
// over `folder` (nothing when the module could not be loaded), with music played through
// `soundFont` when one is given.
DeferredMedia::Parts realMediaModule(const GameFolder& folder,
                                     std::optional<std::filesystem::path> soundFont = std::nullopt);

}  // namespace tess
