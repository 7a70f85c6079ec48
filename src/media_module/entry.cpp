// The one entry point of the sound and movie module.
#include "platform/game_folder.h"
#include "platform/real_media.h"

extern "C" __attribute__((visibility("default"))) tess::Media* tessaroon_make_media(const tess::GameFolder* folder) {
    return new tess::RealMedia(*folder);
}
