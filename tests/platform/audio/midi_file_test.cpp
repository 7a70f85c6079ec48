#include "platform/audio/midi_file.h"

#include <gtest/gtest.h>

#include <string>

namespace tess::audio {
namespace {

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

const std::string kHeader("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);
const std::string kTrack("MTrk\0\0\0\4\0\xFF\x2F\0", 12);

TEST(MidiFile, AcceptsStandardFilesAndUnwrapsRiffMidi) {
    const std::string smf = kHeader + kTrack;
    EXPECT_EQ(midiFileBytes(bytes(smf)), bytes(smf));

    std::string riff = std::string("RIFF") + std::string("\0\0\0\0", 4) + "RMID" + "LIST" + std::string("\2\0\0\0", 4) +
                       "ab" + "data" + std::string(1, char(smf.size())) + std::string("\0\0\0", 3) + smf;
    EXPECT_EQ(midiFileBytes(bytes(riff)), bytes(smf));
}

TEST(MidiFile, RefusesWhatIsNotAWholeMidiFile) {
    for (const std::string& data : {
             std::string(),
             std::string("MThd"),
             std::string("RIFF\0\0\0\0WAVEfmt ", 16),
             kHeader,                                                    // no track
             kHeader + kTrack.substr(0, 10),                             // track cut short
             std::string("MThd\0\0\0\6\0\3\0\1\1\xE0", 14) + kTrack,     // format 3
             std::string("MThd\0\0\0\6\0\0\0\0\1\xE0", 14) + kTrack,     // no tracks announced
             std::string("MThd\0\0\0\6\0\0\0\1\0\0", 14) + kTrack,       // division 0
         }) {
        EXPECT_FALSE(midiFileBytes(bytes(data))) << data.size();
    }
}

}  // namespace
}  // namespace tess::audio
