// SPDX-License-Identifier: GPL-3.0-or-later
// Finds and loads the sound and movie plugin, lib/tessaroon/tessaroon_media.so: beside
// the program (the build tree), in the lib folder beside the program's own folder (an
// installed program: /usr/games and /usr/lib/tessaroon), then where this build installs
// it and where it was built, for a program copied elsewhere (next to a game's files).
#include "media_module/media_module.h"

#include "media_module/media_host.h"
#include "platform/game_folder.h"
#include "platform/trace.h"

#include <QCoreApplication>
#include <QStringList>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tess {

namespace {

constexpr const char kModuleName[] = "tessaroon_media.so";

struct Loaded {
    std::vector<std::filesystem::path> candidates;  // made on the UI thread
    MakeDevices make = nullptr;
    QString why;
};

std::vector<std::filesystem::path> moduleCandidates() {
    // For developers and tests: this file and no other.
    if (const char* only = std::getenv("TESSAROON_MEDIA_MODULE"); only && *only) return {only};
    std::vector<std::filesystem::path> all;
    const std::filesystem::path dir = QCoreApplication::applicationDirPath().toStdString();
    if (!dir.empty()) {
        all.push_back(dir / "lib/tessaroon" / kModuleName);
        all.push_back(dir.parent_path() / "lib/tessaroon" / kModuleName);
    }
    all.push_back(TESSAROON_INSTALLED_MODULE);
    all.push_back(TESSAROON_BUILT_MODULE);
    std::vector<std::filesystem::path> unique;
    for (auto& p : all) {
        const auto normal = p.lexically_normal();
        if (std::find(unique.begin(), unique.end(), normal) == unique.end()) unique.push_back(normal);
    }
    return unique;
}

QString shown(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The first candidate that exists is the program's plugin; one that exists but does not
// load (damaged, from another build, a library missing) gives way to the next.
void load(Loaded& loaded) {
    QStringList problems;
    for (const auto& file : loaded.candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        // Every symbol is bound here, on the loading thread, rather than at the first call.
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* error = dlerror();
            problems << (error ? QString::fromLocal8Bit(error) : shown(file) + QStringLiteral(": cannot be loaded"));
            continue;
        }
        auto make = reinterpret_cast<MakeDevices>(dlsym(module, kMakeDevicesSymbol));
        if (!make) {
            problems << shown(file) + QStringLiteral(": not the player's plugin");
            dlclose(module);
            continue;
        }
        loaded.make = make;
        return;
    }
    if (problems.isEmpty()) {
        QStringList looked;
        for (const auto& file : loaded.candidates) looked << shown(file);
        problems << QStringLiteral("%1 not found (looked for %2)").arg(QLatin1String(kModuleName), looked.join(QStringLiteral(", ")));
    }
    loaded.why = problems.join(QStringLiteral("; "));
}

void traceToProgram(const QString& line) { traceLine(line); }

}  // namespace

DeferredMedia::Parts realMediaModule(const GameFolder& folder, std::optional<std::filesystem::path> soundFont) {
    auto loaded = std::make_shared<Loaded>();
    loaded->candidates = moduleCandidates();
    return {
        [loaded] { load(*loaded); },
        [loaded, &folder, soundFont]() -> std::unique_ptr<Devices> {
            if (!loaded->make) return nullptr;
            const std::string font = soundFont ? soundFont->string() : std::string();
            MediaHost host;
            host.build = kMediaBuild;
            host.folder = &folder;
            host.soundFont = soundFont ? font.c_str() : nullptr;
            host.trace = traceEnabled() ? traceToProgram : nullptr;
            std::unique_ptr<Devices> devices(loaded->make(&host));
            if (!devices) loaded->why = QStringLiteral("%1 is from another build of the player").arg(QLatin1String(kModuleName));
            return devices;
        },
        [loaded] { return loaded->why; },
    };
}

}  // namespace tess
