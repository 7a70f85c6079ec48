// Loads the sound and movie module carried inside the executable: its bytes go into an
// anonymous in-memory file, which the dynamic loader opens like any library. The player
// therefore stays one file that can be copied next to the game's files.
#include "media_module/media_module.h"

#include "platform/game_folder.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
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

using MakeMedia = Media* (*)(const GameFolder*, const char* soundFont);

bool writeAll(int fd) {
    for (const char* at = tess_media_module_begin; at < tess_media_module_end;) {
        const ssize_t n = ::write(fd, at, size_t(tess_media_module_end - at));
        if (n <= 0) return false;
        at += n;
    }
    return true;
}

// Every symbol is bound here, on the loading thread, rather than at the first call.
void* openModule(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* loadFromMemory() {
    const int fd = memfd_create("tessaroon-media", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* module = writeAll(fd) ? openModule("/proc/self/fd/" + std::to_string(fd)) : nullptr;
    ::close(fd);
    return module;
}

// Where there is no /proc or no memfd: a temporary file, gone again once it is open.
void* loadFromTemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tessaroon-media-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return nullptr;
    const bool written = writeAll(fd);
    ::close(fd);
    void* module = written ? openModule(path) : nullptr;
    ::unlink(path.c_str());
    return module;
}

MakeMedia loadModule() {
    void* module = loadFromMemory();
    if (!module) module = loadFromTemporaryFile();
    if (!module) return nullptr;
    return reinterpret_cast<MakeMedia>(dlsym(module, "tessaroon_make_media"));
}

struct Loaded {
    MakeMedia make = nullptr;
};

}  // namespace

DeferredMedia::Parts realMediaModule(const GameFolder& folder, std::optional<std::filesystem::path> soundFont) {
    auto loaded = std::make_shared<Loaded>();
    return {
        [loaded] { loaded->make = loadModule(); },
        [loaded, &folder, soundFont]() -> std::unique_ptr<Media> {
            if (!loaded->make) return nullptr;
            return std::unique_ptr<Media>(loaded->make(&folder, soundFont ? soundFont->c_str() : nullptr));
        },
    };
}

}  // namespace tess
