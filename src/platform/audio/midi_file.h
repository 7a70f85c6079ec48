#pragma once
// Reading a Standard MIDI File whole, with the checks that make the device refuse it
// at open time rather than fail later in the synthesizer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tess::audio {

// The bytes of a Standard MIDI File ("MThd" followed by its track chunks). A RIFF MIDI
// file (RMID) gives the file it wraps. Nothing when the data is not a well-formed
// header with at least one track chunk inside the data.
std::optional<std::vector<std::uint8_t>> midiFileBytes(std::vector<std::uint8_t> data);

std::optional<std::vector<std::uint8_t>> readMidiFile(const std::filesystem::path& file);

}  // namespace tess::audio
