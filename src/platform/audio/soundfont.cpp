#include "platform/audio/soundfont.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace tess::audio {

namespace {

bool isSoundFontName(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".sf2" || ext == ".sf3";
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::optional<std::filesystem::path> findSoundFont(const std::filesystem::path& gameFolder) {
    std::vector<std::filesystem::path> inFolder;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(gameFolder, ec)) {
        if (isSoundFontName(entry.path()) && isFile(entry.path())) inFolder.push_back(entry.path());
    }
    if (!inFolder.empty()) return *std::min_element(inFolder.begin(), inFolder.end());

    if (const char* env = std::getenv("TESSAROON_SOUNDFONT"); env && *env && isFile(env)) return std::filesystem::path(env);

    for (const char* system : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2",
                               "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        if (isFile(system)) return std::filesystem::path(system);
    }
    return std::nullopt;
}

}  // namespace tess::audio
