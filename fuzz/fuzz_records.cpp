// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to every reader of the game's small text files: the records,
// the settings, the free-format fields and the line reader.
#include "pictures/cg_record.h"
#include "platform/cp932.h"
#include "platform/seq_file.h"
#include "saves/end_record.h"
#include "scenario/command_text.h"
#include "sound/settings_file.h"

#include <cstdint>
#include <string>

// All readers get the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Each format call gets only what its parse accepted, so writing is tried on every value a
    // reader lets through.
    if (auto r = tess::parseCGRecord(bytes)) (void)tess::formatCGRecord(r->count, r->seen);
    if (auto r = tess::parseEndRecord(bytes)) (void)tess::formatEndRecord(r->count, r->flags);
    if (auto s = tess::parseSettings(bytes)) (void)tess::formatSettings(*s);

    tess::FreeFormatReader fields(bytes);
    // The cap of 64 bounds the loop even if a read never reaches the end.
    for (int i = 0; i < 64 && !fields.atEnd(); ++i) (void)fields.readField();
    // A second reader starts again from the first byte, so number parsing sees the whole input
    // too.
    tess::FreeFormatReader numbers(bytes);
    for (int i = 0; i < 64 && !numbers.atEnd(); ++i) (void)numbers.readNumber();

    auto lines = tess::LineReader::fromBytes(bytes);
    size_t total = 0;
    while (!lines.atEnd()) {
        const std::string_view line = lines.readLine();
        total += line.size();
        const QString text = tess::decodeCp932(line);
        (void)tess::splitCommand(text);
        (void)tess::wholeNumber(text);
    }
    // Every line is a piece of the input, so their total length cannot exceed it. A larger total
    // traps, and the fuzzer reports it as a crash.
    if (total > size) __builtin_trap();
    return 0;
}
