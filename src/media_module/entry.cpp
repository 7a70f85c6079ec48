// The one entry point of the sound and movie module.
#include "platform/game_folder.h"
#include "platform/real_media.h"

// `soundFont`: the file the player chose on the command line, or null for the usual search.
extern "C" __attribute__((visibility("default"))) tess::Media* tessaroon_make_media(const tess::GameFolder* folder,
                                                                                  const char* soundFont) {
    tess::RealMediaOptions options;
    if (soundFont) options.soundFont = std::filesystem::path(soundFont);
    return new tess::RealMedia(*folder, std::move(options));
}
