// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound and movie layer (FluidSynth, SDL, FFmpeg and the code over them) is a plugin
// of the player's own, loaded in the background once the window is up, so the player
// starts with Qt alone.

#include "media_module/media_abi.h"
#include "platform/deferred_media.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace tess {

class GameFolder;
class LatePadInput;

// This build's stamp: a plugin of any other is refused.
extern const char kMediaStamp[];

// `prepare` loads the plugin with every library it needs; `make` builds the real devices
// over `folder` (nothing when the plugin could not be loaded, and `whyNot` says why),
// with music played through `soundFont` when one is given, and hands the plugin's
// gamepads to `pads`. Call on the UI thread, after the application object exists.
DeferredMedia::Parts realMediaModule(const GameFolder& folder,
                                     std::optional<std::filesystem::path> soundFont = std::nullopt,
                                     LatePadInput* pads = nullptr);

// Where the plugin is looked for, in order, for a program in `programDir`: where this
// build installs it, the lib folder of an installed program's layout, where it was
// built, and last a lib/tessaroon beside the program. TESSAROON_MEDIA_MODULE, when set,
// names the one file to try.
std::vector<std::filesystem::path> mediaModuleCandidates(const std::filesystem::path& programDir);

// Why `file` must not be loaded as the plugin (it is not a regular file, or someone
// other than root and the user owns it or may change it), or nothing when it may be.
// A missing file says so too.
std::optional<QString> mediaModuleRefusal(const std::filesystem::path& file);

struct LoadedMediaModule {
    TessMediaOpen make = nullptr;  // null: none of the candidates would do
    std::filesystem::path file;  // the one loaded
    QString why;                 // without one: what was wrong with each candidate
};
// Loads the first candidate that may be loaded, is the player's plugin and of this
// build. Never waits on anything but the loading of a regular file.
LoadedMediaModule loadMediaModule(const std::vector<std::filesystem::path>& candidates);

}  // namespace tess
