// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte format of "state.dat": three numbers in print form (" 1 " CR LF each) for the
// effects, voice and music settings.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tess {

using SoundSettings = std::array<uint8_t, 3>;  // SEFlag, VoiceFlag, BGMFlag

// Nothing when the file holds fewer than three numbers or one outside 0..255.
std::optional<SoundSettings> parseSettings(const std::string& bytes);
std::string formatSettings(const SoundSettings& flags);

}  // namespace tess
