// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a fuzzed file as a movie and decodes its first frames and sound.
#include "platform/video/movie_decoder.h"

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <vector>

// Each input overwrites the same file in a directory kept for the whole process. Truncation keeps
// a longer earlier input from leaving bytes behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "m.avi";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    auto decoder = tess::video::MovieDecoder::open(file);
    if (!decoder) return 0;
    // The buffer holds twice the 44100 asked for on each call.
    std::vector<float> sound(44100 * 2);
    // At most eight rounds are run, so a movie that never reports its end cannot hang the fuzzer.
    for (int i = 0; i < 8 && !decoder->videoDone(); ++i) {
        decoder->waitUntilIdle();
        decoder->takeDue(1e9);
        decoder->readSound(sound.data(), 44100);
    }
    // Rewinding is exercised too, and the decoder is waited on before it is destroyed.
    decoder->rewind();
    decoder->waitUntilIdle();
    return 0;
}
