// SPDX-License-Identifier: GPL-3.0-or-later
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

// What FluidSynth's player would refuse when it starts to play is refused at open time.
TEST(MidiFile, RefusesWhatFluidSynthCannotLoad) {
    const std::string track = kTrack;
    std::string manyTracks("MThd\0\0\0\6\0\1\0\x81\1\xE0", 14);
    for (int i = 0; i < 129; ++i) manyTracks += track;  // the player takes 128
    for (const std::string& data : {
             std::string("MThd\0\0\0\6\0\1\x27\x10\1\xE0", 14) + kTrack,        // 10,000 tracks announced, one there
             std::string("MThd\0\0\0\6\0\0\0\2\1\xE0", 14) + kTrack,            // two announced, one there
             kHeader + std::string("MTrk\0\0\0\6\0\x13\x37\x42\x42\x42", 14),     // garbage events
             kHeader + std::string("MTrk\0\0\0\5\0\xF3\x01\x02\x03", 13),          // not a file's message
             kHeader + std::string("MTrk\0\0\0\7\0\xFF\x51\x02\x07\xA1\0", 15),  // tempo of two bytes
             kHeader + std::string("MTrk\0\0\0\x0B\0\xFF\x51\x03\0\0\0\0\xFF\x2F\0", 19),  // tempo of zero
             kHeader + std::string("MTrk\0\0\0\4\0\xFF\x2F\1", 12),                 // end of track with data
             kHeader + std::string("MTrk\0\0\0\x08\xFF\xFF\xFF\xFF\x7F\xFF\x2F\0", 16),  // delta of five bytes
             kHeader + std::string("XTRA\0\0\0\0", 8) + kTrack,                        // another chunk first
             kHeader + std::string("MTr\xEB\0\0\0\4\0\xFF\x2F\0", 12),             // not ASCII
             std::string("MThd\0\0\0\x08\0\0\0\1\1\xE0\0\0", 16) + kTrack,     // header of 8 bytes
             std::string("MThd\0\0\0\6\0\0\0\1\xE7\x28", 14) + kTrack,          // SMPTE time
             manyTracks,
         }) {
        EXPECT_FALSE(midiFileBytes(bytes(data))) << data.size();
    }
}

TEST(MidiFile, AcceptsWhatFluidSynthLoads) {
    for (const std::string& data : {
             // running status, a program change, a system exclusive message, text
             kHeader + std::string("MTrk\0\0\0\x1A\0\xC0\x13\0\x90\x3C\x64\x60\x3C\0"
                                   "\0\xF0\x03\x7E\x7F\xF7\0\xFF\x01\x02hi\0\xFF\x2F\0", 34),
             // a last track whose length runs past the end of the file, after its end event
             kHeader + std::string("MTrk\0\0\1\0\0\xFF\x2F\0", 12),
             // two tracks
             std::string("MThd\0\0\0\6\0\1\0\2\1\xE0", 14) + kTrack + kTrack,
         }) {
        EXPECT_TRUE(midiFileBytes(bytes(data))) << data.size();
    }
}

}  // namespace
}  // namespace tess::audio
