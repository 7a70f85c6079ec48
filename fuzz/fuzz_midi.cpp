// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a fuzzed file as a MIDI piece and, when the device takes it, plays its first
// seconds through the synthesizer.
#include "platform/audio/audio_format.h"
#include "platform/audio/music_renderer.h"

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

tess::audio::MusicRenderer& renderer() {
    static tess::audio::MusicRenderer* music = [] {
        tess::audio::MusicRenderer::Config config;
        config.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        auto* made = new tess::audio::MusicRenderer(std::move(config));
        made->start();
        made->waitUntilReady();
        return made;
    }();
    return *music;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "m.mid";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));

    auto& music = renderer();
    if (music.open(file)) {
        music.waitUntilRead();
        music.play(true);
        // Three seconds of sound, in the blocks the device asks for.
        constexpr int kBlock = 1024;
        std::vector<float> out(std::size_t(kBlock) * tess::audio::kChannels);
        for (int done = 0; done < 3 * tess::audio::kSampleRate; done += kBlock) {
            if (music.demand() == tess::audio::MusicRenderer::Demand::Idle) break;
            music.render(out.data(), kBlock);
        }
    }
    music.close();
    music.render(nullptr, 0);
    return 0;
}
