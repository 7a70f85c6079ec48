#include "platform/audio/midi_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tess::audio {

namespace {

std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
std::uint32_t le32(const std::uint8_t* p) { return std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]; }
std::uint16_t be16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

bool tagIs(const std::vector<std::uint8_t>& d, std::size_t at, const char* tag) {
    return at + 4 <= d.size() && std::memcmp(d.data() + at, tag, 4) == 0;
}

// RIFF "RMID" files keep the Standard MIDI File in their "data" chunk.
std::optional<std::vector<std::uint8_t>> unwrapRmid(const std::vector<std::uint8_t>& d) {
    if (!tagIs(d, 0, "RIFF") || !tagIs(d, 8, "RMID")) return std::nullopt;
    std::size_t at = 12;
    while (at + 8 <= d.size()) {
        const std::size_t size = le32(d.data() + at + 4);
        if (tagIs(d, at, "data")) {
            if (at + 8 + size > d.size()) return std::nullopt;
            return std::vector<std::uint8_t>(d.begin() + at + 8, d.begin() + at + 8 + size);
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> midiFileBytes(std::vector<std::uint8_t> data) {
    if (auto inner = unwrapRmid(data)) data = std::move(*inner);
    if (!tagIs(data, 0, "MThd") || data.size() < 14) return std::nullopt;
    const std::uint32_t headerSize = be32(data.data() + 4);
    const std::uint16_t format = be16(data.data() + 8);
    const std::uint16_t tracks = be16(data.data() + 10);
    const std::uint16_t division = be16(data.data() + 12);
    if (headerSize < 6 || format > 2 || tracks == 0 || division == 0) return std::nullopt;

    std::size_t at = 8 + std::size_t(headerSize);
    int trackChunks = 0;
    while (at + 8 <= data.size()) {
        const std::size_t size = be32(data.data() + at + 4);
        if (at + 8 + size > data.size()) return std::nullopt;
        if (tagIs(data, at, "MTrk")) ++trackChunks;
        at += 8 + size;
    }
    if (trackChunks == 0) return std::nullopt;
    return data;
}

std::optional<std::vector<std::uint8_t>> readMidiFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return midiFileBytes(std::move(data));
}

}  // namespace tess::audio
