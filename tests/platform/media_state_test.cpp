// SPDX-License-Identifier: GPL-3.0-or-later
// The keeper of what the devices hold passes every request on unchanged and reads it as
// the devices do.
#include "platform/media_state.h"
#include "support/recording_media.h"

#include <gtest/gtest.h>

namespace tess::test {
namespace {

// One call on the Media interface: the kind chooses the call, a and b are its arguments, and flags
// is used only by waves.
struct Request {
    enum class Kind { Mci, Wave, WaveStop, MovieSet, MovieCommand } kind;
    QString a, b;
    int flags = 1;
};

Request mci(const char* c) { return {Request::Kind::Mci, QString::fromUtf8(c)}; }
Request wave(const char* p, int flags) { return {Request::Kind::Wave, QString::fromUtf8(p), {}, flags}; }
// A stop carries no path; the test sends it as wave(std::nullopt, 1).
Request waveStop() { return {Request::Kind::WaveStop}; }
Request movieSet(const char* p, const char* v) { return {Request::Kind::MovieSet, QString::fromUtf8(p), QString::fromUtf8(v)}; }
Request movie(const char* w) { return {Request::Kind::MovieCommand, QString::fromUtf8(w)}; }

// A named list of requests together with what the keeper must hold once they have all been sent.
struct Case {
    const char* name;
    std::vector<Request> requests;
    MediaState held;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Builds the music state expected from the "MIDI1" alias with the given file and flags.
MediaState music(const char* file, bool playing, bool fromStart) {
    MediaState s;
    s.musicAlias = QStringLiteral("MIDI1");
    s.musicFile = QString::fromUtf8(file);
    s.musicPlaying = playing;
    s.musicFromStart = fromStart;
    return s;
}
MediaState waveLoop(const char* file) {
    MediaState s;
    s.waveLoop = QString::fromUtf8(file);
    return s;
}
MediaState movieOpen(const char* file) {
    MediaState s;
    s.movieFile = QString::fromUtf8(file);
    return s;
}

// The full sequence of requests that opens the movie a.avi.
const std::vector<Request> kOpenMovie = {movie("Close"), movieSet("DeviceType", "AVIVideo"),
                                         movieSet("FileName", "C:\\g\\a.avi"), movie("Open"), movie("Sound"),
                                         movie("Prev"), movie("Play")};

// Appends b to a copy of a, so lists such as kOpenMovie can be extended in place in the table.
std::vector<Request> operator+(std::vector<Request> a, const std::vector<Request>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Music plays both from a mixed-case "play midi1" and from "Play MIDI1"; "from 0" marks a restart
// from the start; a second open while a piece is open leaves the first file.
const Case kCases[] = {
    {"music once", {mci("Close MIDI1"), mci("Open \"C:\\g\\a b.mid\" alias MIDI1"), mci("Play MIDI1")},
     music("C:\\g\\a b.mid", true, false)},
    {"looping music, restarted by the watch",
     {mci("Open \"C:\\g\\t.mid\" alias MIDI1"), mci("Play MIDI1 from 0 notify"), mci("Status MIDI1 mode"),
      mci("Play MIDI1 from 0 notify")},
     music("C:\\g\\t.mid", true, true)},
    {"an open while a piece is open fails",
     {mci("Open \"C:\\g\\t.mid\" alias MIDI1"), mci("Open \"C:\\g\\u.mid\" alias MIDI1"), mci("play midi1")},
     music("C:\\g\\t.mid", true, false)},
    {"stopped and closed",
     {mci("Open \"C:\\g\\t.mid\" alias MIDI1"), mci("Play MIDI1"), mci("Stop MIDI1"), mci("Close MIDI1")}, {}},
    {"stopped only", {mci("Open \"C:\\g\\t.mid\" alias MIDI1"), mci("Play MIDI1"), mci("Stop MIDI1")},
     music("C:\\g\\t.mid", false, false)},
    {"Close all closes the movie too",
     kOpenMovie + std::vector<Request>{mci("Open \"C:\\g\\t.mid\" alias MIDI1"), mci("Stop MIDI1"),
                                       mci("Close MIDI1"), mci("Close all")},
     {}},
    {"a movie open", kOpenMovie, movieOpen("C:\\g\\a.avi")},
    {"a movie closed by the picture command", kOpenMovie + std::vector<Request>{movie("Close"), movie("stop")}, {}},
    {"a movie at its end stays open", kOpenMovie + std::vector<Request>{movie("Stop")}, movieOpen("C:\\g\\a.avi")},
    {"a looping sound", {waveStop(), wave("C:\\g\\rain.wav", 9)}, waveLoop("C:\\g\\rain.wav")},
    {"a sound once ends the loop", {wave("C:\\g\\rain.wav", 9), waveStop(), wave("C:\\g\\door.wav", 1)}, {}},
    {"a stop ends the loop", {wave("C:\\g\\rain.wav", 9), waveStop()}, {}},
};

class MediaStateKeeping : public ::testing::TestWithParam<Case> {};

// Every request goes both to the keeper and straight to a recorder; equal recordings show the
// keeper forwards each one unchanged.
TEST_P(MediaStateKeeping, KeepsWhatTheRequestsLeaveOpenAndPassesThemOnUnchanged) {
    RecordingMedia inner, direct;
    MediaStateKeeper keeper(inner);
    for (const Request& r : GetParam().requests) {
        for (Media* m : {static_cast<Media*>(&keeper), static_cast<Media*>(&direct)}) {
            switch (r.kind) {
            case Request::Kind::Mci: m->mciSend(r.a); break;
            case Request::Kind::Wave: m->wave(r.a, r.flags); break;
            case Request::Kind::WaveStop: m->wave(std::nullopt, 1); break;
            case Request::Kind::MovieSet: m->movieSet(r.a, r.b); break;
            case Request::Kind::MovieCommand: m->movieCommand(r.a); break;
            }
        }
    }
    EXPECT_EQ(inner.requests, direct.requests);
    const MediaState& got = keeper.state();
    const MediaState& want = GetParam().held;
    // Only these five fields are compared; the alias is not checked.
    EXPECT_EQ(got.musicFile, want.musicFile);
    EXPECT_EQ(got.musicPlaying, want.musicPlaying);
    EXPECT_EQ(got.musicFromStart, want.musicFromStart);
    EXPECT_EQ(got.waveLoop, want.waveLoop);
    EXPECT_EQ(got.movieFile, want.movieFile);
}

// gtest parameter names allow only letters, digits and underscores, so "music once" becomes
// "music_once".
INSTANTIATE_TEST_SUITE_P(Requests, MediaStateKeeping, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// A status reply comes back through the keeper as the device gave it.
TEST(MediaStateKeeper, PassesRepliesBack) {
    RecordingMedia inner;
    inner.statusReply = QStringLiteral("stopped");
    // The keeper must return the device's movie mode as given, without keeping its own.
    inner.mode = 525;
    MediaStateKeeper keeper(inner);
    EXPECT_EQ(keeper.mciSend(QStringLiteral("Status MIDI1 mode")), QStringLiteral("stopped"));
    EXPECT_EQ(keeper.movieMode(), 525);
    keeper.beep();
    keeper.messageBox(QStringLiteral("t"), QStringLiteral("x"));
    keeper.endProgram();
    EXPECT_EQ(inner.requests, (QStringList{QStringLiteral("mci Status MIDI1 mode"), QStringLiteral("beep"),
                                           QStringLiteral("msgbox t x"), QStringLiteral("end")}));
    // endProgram both reaches the device as "end" and sets its ended flag.
    EXPECT_TRUE(inner.ended);
}

}  // namespace
}  // namespace tess::test
