// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes a fuzzed file as a wave for the wave channel.
#include "platform/audio/sound.h"

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "w.wav";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    if (auto sound = tess::audio::decodeWave(file)) {
        volatile float sum = 0;
        for (int i = 0; i < sound->frames(); i += 97) sum = sum + sound->samples[std::size_t(i) * 2];
    }
    return 0;
}
