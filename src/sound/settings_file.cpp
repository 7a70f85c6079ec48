// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/settings_file.h"

#include "platform/seq_file.h"

namespace tess {

// The three numbers fill SEFlag, VoiceFlag and BGMFlag in order. The first missing or out-of-range
// number rejects the whole file, and anything after the third number is not read.
std::optional<SoundSettings> parseSettings(const std::string& bytes) {
    FreeFormatReader in(bytes);
    SoundSettings flags{};
    for (auto& f : flags) {
        const auto v = in.readNumber();
        if (!v || *v < 0 || *v > 255) return std::nullopt;
        f = static_cast<uint8_t>(*v);
    }
    return flags;
}

std::string formatSettings(const SoundSettings& flags) {
    std::string out;
    for (uint8_t f : flags) out += printForm(f) + "\r\n";
    return out;
}

}  // namespace tess
