// Loads the sound and movie module carried inside the executable: its bytes go into an
// anonymous in-memory file, which the dynamic loader opens like any library. The player
// therefore stays one file that can be copied next to the game's files.
#include "media_module/media_module.h"

#include "platform/game_folder.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

asm(R"(
    .section .rodata
    .balign 64
    .globl tess_media_module_begin
    .hidden tess_media_module_begin
tess_media_module_begin:
    .incbin ")" TESSAROON_MEDIA_MODULE R"("
    .globl tess_media_module_end
    .hidden tess_media_module_end
tess_media_module_end:
    .previous
)");

extern "C" const char tess_media_module_begin[];
extern "C" const char tess_media_module_end[];

namespace tess {

namespace {

using MakeMedia = Media* (*)(const GameFolder*);

MakeMedia loadModule() {
    const int fd = memfd_create("tessaroon-media", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    for (const char* at = tess_media_module_begin; at < tess_media_module_end;) {
        const ssize_t n = ::write(fd, at, size_t(tess_media_module_end - at));
        if (n <= 0) {
            ::close(fd);
            return nullptr;
        }
        at += n;
    }
    // Every symbol is bound here, on the loading thread, rather than at the first call.
    void* module = dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!module) return nullptr;
    return reinterpret_cast<MakeMedia>(dlsym(module, "tessaroon_make_media"));
}

struct Loaded {
    MakeMedia make = nullptr;
};

}  // namespace

DeferredMedia::Parts realMediaModule(const GameFolder& folder) {
    auto loaded = std::make_shared<Loaded>();
    return {
        [loaded] { loaded->make = loadModule(); },
        [loaded, &folder]() -> std::unique_ptr<Media> {
            if (!loaded->make) return nullptr;
            return std::unique_ptr<Media>(loaded->make(&folder));
        },
    };
}

}  // namespace tess
