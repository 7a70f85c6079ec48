// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/soundfont.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace tess::audio {

namespace {

// Lists the sound fonts to try, best first: the game folder's .sf2 and .sf3 files in sorted path
// order, then the file TESSAROON_SOUNDFONT names, then the system fonts that exist, each real file
// once. findSoundFont takes the first of that list.
bool isSoundFontName(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // Lower-cased so that "Music.SF2" matches as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".sf2" || ext == ".sf3";
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::vector<std::filesystem::path> soundFontCandidates(const std::filesystem::path& gameFolder) {
    std::vector<std::filesystem::path> found;
    std::vector<std::filesystem::path> inFolder;
    std::error_code ec;
    // With an error code, a missing or unreadable folder gives no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(gameFolder, ec)) {
        if (isSoundFontName(entry.path()) && isFile(entry.path())) inFolder.push_back(entry.path());
    }
    std::sort(inFolder.begin(), inFolder.end());
    found = std::move(inFolder);

    // Taken only when set, not empty and naming a regular file.
    if (const char* env = std::getenv("TESSAROON_SOUNDFONT"); env && *env && isFile(env)) found.emplace_back(env);

    std::vector<std::filesystem::path> system;
    for (const char* name : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        if (!isFile(name)) continue;
        // default-GM.sf2 is a link to one of the others: one try of each font is enough.
        const auto real = std::filesystem::canonical(name, ec);
        const bool seen = std::any_of(system.begin(), system.end(), [&](const auto& p) {
            std::error_code e;
            return std::filesystem::canonical(p, e) == real;
        });
        // A name whose real path cannot be resolved is kept, not counted as a duplicate.
        if (!ec && seen) continue;
        system.emplace_back(name);
    }
    found.insert(found.end(), system.begin(), system.end());
    return found;
}

std::optional<std::filesystem::path> findSoundFont(const std::filesystem::path& gameFolder) {
    auto all = soundFontCandidates(gameFolder);
    // The order of soundFontCandidates is the order of preference.
    if (all.empty()) return std::nullopt;
    return all.front();
}

}  // namespace tess::audio
