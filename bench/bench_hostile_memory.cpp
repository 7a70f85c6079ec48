// SPDX-License-Identifier: GPL-3.0-or-later
// The peak memory of the player over each kind of hostile game folder, next to an
// ordinary one: the script, picture, record, wave and MIDI readers must stay bounded
// whatever a file claims. Each row resets the process's high-water mark first.
#include "app/main_form.h"
#include "platform/audio/midi_file.h"
#include "platform/audio/sound.h"
#include "platform/game_folder.h"
#include "support/game_dir.h"
#include "support/recording_media.h"

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

using namespace tess;

namespace {

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Writing "5" to the kernel's clear_refs file resets the process's peak resident set size (VmHWM),
// so each row's figure counts only from this call on.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Starts the story from the title and reads `pages` pages.
void play(const test::GameDir& game, int pages) {
    // The timers are stopped below, so the story moves only through the calls made here; the
    // reading stops after `pages` clicks or as soon as the recording media reports the end.
    test::RecordingMedia media;
    GameFolder folder(game.path());
    MainForm form(folder, media);
    form.Timer1.stop();
    form.Timer2.stop();
    for (int i = 0; i < 3; ++i) form.Timer2_Timer();
    form.NewGameImage_Click();
    for (int i = 0; i < pages && !media.ended; ++i) form.imgAhead_Click();
}

// Four bytes, least significant first: 44100 (0x0000AC44) gives 0x44, 0xAC, 0x00, 0x00.
std::string le32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// midi/big.mid: one track of `bytes` of notes.
void writeNotes(const test::GameDir& g, std::size_t bytes) {
    std::string track;
    while (track.size() < bytes) track += std::string("\x00\x90\x3C\x40\x00\x80\x3C\x40", 8);
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string be(4, '\0');
    // The track's length goes in first byte highest: be[3] gets the lowest byte. With 8,000,000
    // bytes of notes plus the 4 closing bytes, the length is 8,000,004.
    for (int i = 0; i < 4; ++i) be[3 - i] = char((track.size() >> (8 * i)) & 0xFF);
    // The 14-byte header is built with an explicit length so its zero bytes are kept rather than
    // ending the string.
    g.write("midi/big.mid", std::string("MThd\0\0\0\6\0\0\0\1\1\xE0", 14) + "MTrk" + be + track);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is made, so the rows run without any display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // `make` builds the folder before the peak is reset; only `run` is measured.
    struct Row {
        const char* what;
        std::function<void(test::GameDir&)> make;
        std::function<void(test::GameDir&)> run;
    };
    const auto story = [](test::GameDir& g) { play(g, 3); };
    const std::vector<Row> rows = {
        {"an ordinary folder: a picture and three pages",
         [](test::GameDir& g) {
             g.picture("data/013.jpg", QColor(20, 200, 20));
             g.script({".c 13", "one", ".k", "two", ".k", "three", ".k"});
         },
         story},
        {"datafile: one line of 300 MB",
         [](test::GameDir& g) {
             // 300 blocks of 1 MiB of 'a' with no line break between them, so the first line is
             // 300 MiB long.
             std::ofstream out(g.path() / "datafile", std::ios::binary);
             const std::string block(1 << 20, 'a');
             for (int i = 0; i < 300; ++i) out << block;
             out << "\r\n.k\r\nnext\r\n.k\r\n";
         },
         story},
        {"datafile: a page of a million lines",
         [](test::GameDir& g) {
             std::string many;
             // A million six-byte lines, about 6 MB, before the first ".k".
             for (int i = 0; i < 1'000'000; ++i) many += "line\r\n";
             g.write("datafile", many + ".k\r\nafter\r\n.k\r\n");
         },
         story},
        {"picture: a JPEG claiming 20000 x 20000",
         [](test::GameDir& g) {
             g.write("data/013.jpg", test::jpegClaimingSize(20000));
             g.script({".c 13", "shown", ".k"});
         },
         story},
        {"picture: a JPEG cut in half",
         [](test::GameDir& g) {
             const std::string good = test::jpegBytes(QColor(20, 200, 20));
             g.write("data/013.jpg", good.substr(0, good.size() / 2));
             g.script({".c 13", "shown", ".k"});
         },
         story},
        {"records: cgmode.dat, endlist.dat and state.dat of 10 MB each",
         [](test::GameDir& g) {
             // Each record file grows until it holds at least 10,000,000 bytes.
             std::string cg = "250\r\n";
             while (cg.size() < 10'000'000) cg += "#TRUE#\r\n";
             g.write("cgmode.dat", cg);
             std::string ends = "4\r\n";
             while (ends.size() < 10'000'000) ends += "1\r\n";
             g.write("endlist.dat", ends);
             g.write("state.dat", std::string(10'000'000, ' '));
             g.script({"one", ".k"});
         },
         story},
        {"wave: a data chunk claiming 4 GB",
         [](test::GameDir& g) {
             // Both the RIFF size and the data chunk's size claim 0xFFFFFFF0 bytes, while the file
             // holds only 4096 bytes of samples after the header.
             std::string wav = "RIFF" + le32(0xFFFFFFF0) + "WAVEfmt " + le32(16);
             wav += std::string("\x01\x00\x02\x00", 4) + le32(44100) + le32(44100 * 4) + std::string("\x04\x00\x10\x00", 4);
             wav += "data" + le32(0xFFFFFFF0) + std::string(4096, '\x10');
             g.write("se/lie.wav", wav);
         },
         [](test::GameDir& g) { audio::decodeWave(g.path() / "se" / "lie.wav"); }},
        {"MIDI: 10 MB of notes in one track (refused unread)",
         [](test::GameDir& g) { writeNotes(g, 10'000'000); },
         [](test::GameDir& g) { audio::readMidiFile(g.path() / "midi" / "big.mid"); }},
        {"MIDI: 8 MB of notes, the largest file taken",
         [](test::GameDir& g) { writeNotes(g, 8'000'000); },
         [](test::GameDir& g) { audio::readMidiFile(g.path() / "midi" / "big.mid"); }},
    };

    std::printf("%-64s %12s\n", "case", "peak RSS");
    for (const Row& row : rows) {
        test::GameDir game;
        row.make(game);
        // The reset comes after the folder is built, so only the reading of it shows in the peak.
        resetPeak();
        row.run(game);
        // VmHWM is in kB, so dividing by 1024 gives MB; if the field is missing, statusKb returns
        // -1 and the row prints about zero.
        std::printf("%-64s %9.1f MB\n", row.what, statusKb("VmHWM:") / 1024.0);
        // Flushed so each row appears as soon as it is measured, even if a later row takes long or
        // fails.
        std::fflush(stdout);
    }
    return 0;
}
