// SPDX-License-Identifier: GPL-3.0-or-later
// Finds and loads the sound and movie plugin, lib/tessaroon/tessaroon_media.so. The
// installed plugin (or the one this build made) comes before one beside the program: a
// program copied next to a game's files must not run code that came with the game's
// files. Only a regular file owned by root or by the user, and not writable by others,
// is ever loaded; anything else (a FIFO would hold the loader in open() while it keeps
// the dynamic loader's lock) gives way to the next candidate.
#include "media_module/media_module.h"

#include "media_module/media_stamp.h"
#include "media_module/module_devices.h"
#include "platform/game_folder.h"
#include "platform/input/pad_input.h"
#include "platform/trace.h"

#include <QCoreApplication>
#include <QStringList>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tess {

const char kMediaStamp[] = TESSAROON_MEDIA_STAMP;

namespace {

constexpr const char kModuleName[] = "tessaroon_media.so";

QString shown(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

struct Loaded {
    std::vector<std::filesystem::path> candidates;  // made on the UI thread
    LoadedMediaModule module;
};

}  // namespace

std::vector<std::filesystem::path> mediaModuleCandidates(const std::filesystem::path& programDir) {
    // For developers and tests: this file and no other.
    if (const char* only = std::getenv("TESSAROON_MEDIA_MODULE"); only && *only) return {only};
    std::vector<std::filesystem::path> all;
    all.push_back(TESSAROON_INSTALLED_MODULE);
    // An installed program's layout moved as a whole (a package unpacked elsewhere):
    // games/tessaroon beside lib/tessaroon.
    if (!programDir.empty()) all.push_back(programDir.parent_path() / "lib/tessaroon" / kModuleName);
    all.push_back(TESSAROON_BUILT_MODULE);
    if (!programDir.empty()) all.push_back(programDir / "lib/tessaroon" / kModuleName);
    std::vector<std::filesystem::path> unique;
    for (auto& p : all) {
        const auto normal = p.lexically_normal();
        if (std::find(unique.begin(), unique.end(), normal) == unique.end()) unique.push_back(normal);
    }
    return unique;
}

std::optional<QString> mediaModuleRefusal(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return shown(file) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return shown(file) + QStringLiteral(": not a regular file");
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return shown(file) + QStringLiteral(": owned by another user (uid %1)").arg(st.st_uid);
    if (st.st_mode & S_IWOTH) return shown(file) + QStringLiteral(": writable by anyone");
    return std::nullopt;
}

// The first candidate that may be loaded and loads is the program's plugin; one that
// does not (damaged, not the player's, from another build, a library missing) gives way
// to the next.
LoadedMediaModule loadMediaModule(const std::vector<std::filesystem::path>& candidates) {
    LoadedMediaModule result;
    QStringList problems;
    bool anyFound = false;
    for (const auto& file : candidates) {
        std::error_code ec;
        // (a dangling link is as good as missing)
        if (!std::filesystem::exists(file, ec)) continue;
        anyFound = true;
        if (const auto refusal = mediaModuleRefusal(file)) {
            problems << *refusal;
            continue;
        }
        // Every symbol is bound here, on the loading thread, rather than at the first call.
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* error = dlerror();
            problems << (error ? QString::fromLocal8Bit(error) : shown(file) + QStringLiteral(": cannot be loaded"));
            continue;
        }
        auto make = reinterpret_cast<TessMediaOpen>(dlsym(module, TESS_MEDIA_OPEN_SYMBOL));
        const auto* stamp = static_cast<const char*>(dlsym(module, TESS_MEDIA_STAMP_SYMBOL));
        if (!make || !stamp) {
            // (the plugins of the player's first builds had one C++ entry point)
            const bool earlier = dlsym(module, "tessaroon_make_media") != nullptr;
            problems << shown(file) + (earlier ? QStringLiteral(": from another build of the player")
                                               : QStringLiteral(": not the player's plugin"));
            dlclose(module);
            continue;
        }
        // Only a plugin of this very build is ever called.
        if (std::strncmp(stamp, kMediaStamp, sizeof kMediaStamp) != 0) {
            problems << shown(file) + QStringLiteral(": from another build of the player");
            dlclose(module);
            continue;
        }
        result.make = make;
        result.file = file;
        return result;
    }
    if (!anyFound) {
        QStringList looked;
        for (const auto& file : candidates) looked << shown(file);
        problems << QStringLiteral("%1 not found (looked for %2)").arg(QLatin1String(kModuleName), looked.join(QStringLiteral(", ")));
    }
    result.why = problems.join(QStringLiteral("; "));
    return result;
}

DeferredMedia::Parts realMediaModule(const GameFolder& folder, std::optional<std::filesystem::path> soundFont,
                                     LatePadInput* pads) {
    auto loaded = std::make_shared<Loaded>();
    loaded->candidates = mediaModuleCandidates(QCoreApplication::applicationDirPath().toStdString());
    return {
        [loaded] { loaded->module = loadMediaModule(loaded->candidates); },
        [loaded, &folder, soundFont, pads]() -> std::unique_ptr<Devices> {
            if (!loaded->module.make) return nullptr;
            auto media = openMedia(loaded->module.make, std::make_unique<MediaHostLink>(folder, soundFont));
            if (!media) {
                loaded->module.why = QStringLiteral("%1 is from another build of the player").arg(QLatin1String(kModuleName));
                return nullptr;
            }
            // The pads come with the devices, but apart from them.
            if (pads) pads->arrive(std::make_unique<ModulePads>(media));
            return std::make_unique<ModuleDevices>(std::move(media));
        },
        [loaded] { return loaded->module.why; },
    };
}

}  // namespace tess
