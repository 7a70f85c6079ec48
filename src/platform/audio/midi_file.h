// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a Standard MIDI File whole, with the checks that make the device refuse it
// at open time rather than fail later in the synthesizer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace tess::audio {

// The bytes of a Standard MIDI File ("MThd" followed by its track chunks). A RIFF MIDI
// file (RMID) gives the file it wraps. Nothing when the data is not a well-formed
// header with at least one track chunk inside the data.
std::optional<std::vector<std::uint8_t>> midiFileBytes(std::vector<std::uint8_t> data);

// No piece of music comes near this; a larger file is a damaged or hostile one.
inline constexpr std::int64_t kMaxMidiFileBytes = 8 << 20;

// A MIDI file opened for reading: a regular file (never a FIFO or a device, which could
// block or never end) of at most kMaxMidiFileBytes. Opening never blocks; the reading
// may (a slow disk), so it can be left to another thread.
class MidiFileHandle {
public:
    static std::optional<MidiFileHandle> open(const std::filesystem::path& file);
    MidiFileHandle(MidiFileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
    MidiFileHandle& operator=(MidiFileHandle&& other) noexcept;
    ~MidiFileHandle();

    // The file's bytes when they are a piece the device can play (midiFileBytes).
    std::optional<std::vector<std::uint8_t>> read();

private:
    MidiFileHandle(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::int64_t size_ = 0;
};

std::optional<std::vector<std::uint8_t>> readMidiFile(const std::filesystem::path& file);

}  // namespace tess::audio
