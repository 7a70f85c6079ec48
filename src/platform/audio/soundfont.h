#pragma once
// Which General MIDI SoundFont the music is played with.

#include <filesystem>
#include <optional>

namespace tess::audio {

// In order: a .sf2/.sf3 file in the game folder itself (a player may drop in the font
// they like), the file named by TESSAROON_SOUNDFONT, the system's default GM font.
// Nothing when none exists: the music is then silent, but still runs its course.
std::optional<std::filesystem::path> findSoundFont(const std::filesystem::path& gameFolder);

}  // namespace tess::audio
