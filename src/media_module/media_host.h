// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program hands the sound and movie plugin through its one entry point,
// `tessaroon_make_media`. Program and plugin come from one build (the plugin calls the
// game folder's code on the program's object), which `build` checks.

#include <QString>

namespace tess {

class Devices;
class GameFolder;

struct MediaHost {
    const char* build = nullptr;           // kMediaBuild of the program
    const GameFolder* folder = nullptr;
    const char* soundFont = nullptr;       // the player's choice; null: the usual search
    void (*trace)(const QString& line) = nullptr;  // the program's trace; null while it is off
    // Set to true by a plugin of the program's build (a plugin of another build never
    // reads this far). With `folder` null the plugin builds nothing: the loader asks so
    // before it settles on a plugin.
    bool* sameBuild = nullptr;
};

// The same in the program and in a plugin of its build.
inline constexpr const char kMediaBuild[] = TESSAROON_MEDIA_BUILD;

// The plugin's entry point: the devices over `host->folder`, or null when the plugin is
// not of the program's build or no folder is given.
using MakeDevices = Devices* (*)(const MediaHost* host);
inline constexpr const char kMakeDevicesSymbol[] = "tessaroon_make_media";

}  // namespace tess
