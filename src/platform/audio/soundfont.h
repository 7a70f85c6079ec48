// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which General MIDI SoundFont the music is played with.

#include <filesystem>
#include <optional>
#include <vector>

namespace tess::audio {

// In order: a .sf2/.sf3 file in the game folder itself (a player may drop in the font
// they like), the file named by TESSAROON_SOUNDFONT, the system's default GM font.
// Nothing when none exists: the music is then silent, but still runs its course.
std::optional<std::filesystem::path> findSoundFont(const std::filesystem::path& gameFolder);

// Every SoundFont of that search, in its order: a font that turns out to be damaged
// when loaded gives way to the next one.
std::vector<std::filesystem::path> soundFontCandidates(const std::filesystem::path& gameFolder);

}  // namespace tess::audio
