// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/mci_command.h"

#include <gtest/gtest.h>

namespace tess::audio {
namespace {

using Verb = MciCommand::Verb;

// One expected parse per command string; an empty device, path or item means that field must come
// out empty, and an unset `from` means the command gave no start position.
struct Parsed {
    const char* text;
    Verb verb;
    const char* device;
    const char* path;
    bool all;
    std::optional<qint64> from;
    const char* item;
};

// A failing case names its command string.
void PrintTo(const Parsed& p, std::ostream* os) { *os << p.text; }

// Parameterised over `Parsed`, so each command string runs as its own case, and `PrintTo` names
// that string when the case fails.
class MciCommandParses : public ::testing::TestWithParam<Parsed> {};

TEST_P(MciCommandParses, IntoItsParts) {
    const Parsed& want = GetParam();
    const auto cmd = parseMciCommand(QString::fromUtf8(want.text));
    // A false result means the string was refused; the fields are compared only when a command
    // came back.
    ASSERT_TRUE(cmd) << want.text;
    EXPECT_EQ(cmd->verb, want.verb);
    EXPECT_EQ(cmd->device, QString::fromUtf8(want.device));
    EXPECT_EQ(cmd->path, QString::fromUtf8(want.path));
    EXPECT_EQ(cmd->all, want.all);
    EXPECT_EQ(cmd->from, want.from);
    EXPECT_EQ(cmd->item, QString::fromUtf8(want.item));
}

// Keywords match in any case and around extra spaces or tabs. A quoted path keeps its spaces,
// backslashes and non-ASCII letters. The device is the alias when one is given, and the path
// otherwise (`open "x.mid"` gives device "x.mid"). `type`, `wait` and `notify` are accepted but
// not stored. The status item is lowered ("MODE" gives "mode") while the device keeps its case.
// "all" in any case sets `all`, and the device keeps the text as written.
INSTANTIATE_TEST_SUITE_P(
    GameStrings, MciCommandParses,
    ::testing::Values(
        Parsed{R"(Open "/home/p/game\midi\Talmoのテーマ.mid" alias MIDI1)", Verb::Open, "MIDI1",
               "/home/p/game\\midi\\Talmoのテーマ.mid", false, {}, ""},
        Parsed{R"(Open "/home/p/my game\bgm\a b.mid" alias MIDI1)", Verb::Open, "MIDI1", "/home/p/my game\\bgm\\a b.mid",
               false, {}, ""},
        Parsed{R"(OPEN "x.mid" TYPE sequencer ALIAS music wait)", Verb::Open, "music", "x.mid", false, {}, ""},
        Parsed{"open x.mid alias m", Verb::Open, "m", "x.mid", false, {}, ""},
        Parsed{R"(open "x.mid")", Verb::Open, "x.mid", "x.mid", false, {}, ""},
        Parsed{"Play MIDI1", Verb::Play, "MIDI1", "", false, {}, ""},
        Parsed{"Play MIDI1 from 0 notify", Verb::Play, "MIDI1", "", false, 0, ""},
        Parsed{"  play\tmidi1   FROM 0   NOTIFY  ", Verb::Play, "midi1", "", false, 0, ""},
        Parsed{"Status MIDI1 mode", Verb::Status, "MIDI1", "", false, {}, "mode"},
        Parsed{"STATUS MIDI1 MODE", Verb::Status, "MIDI1", "", false, {}, "mode"},
        Parsed{"Stop MIDI1", Verb::Stop, "MIDI1", "", false, {}, ""},
        Parsed{"Close MIDI1", Verb::Close, "MIDI1", "", false, {}, ""},
        Parsed{"Close all", Verb::Close, "all", "", true, {}, ""},
        Parsed{"CLOSE ALL wait", Verb::Close, "ALL", "", true, {}, ""}));

// Each string must be refused whole: missing arguments, an unclosed quote, an empty path, a `from`
// without a non-negative number, options like `to`, `wait` after play, extra words, and verbs
// other than open, play, status, stop and close.
TEST(MciCommand, RefusesWhatTheDeviceWouldRefuse) {
    for (const char* text : {
             "",
             "   ",
             "Play",
             R"(Open "x.mid alias MIDI1)",      // quote never closed
             R"(Open "x.mid" alias)",           // alias without a name
             R"(Open "" alias MIDI1)",          // empty path
             "Play MIDI1 from",
             "Play MIDI1 from start",
             "Play MIDI1 from -1",
             "Play MIDI1 to 500",
             "Play MIDI1 wait",
             "Status MIDI1",
             "Status MIDI1 mode now",
             "Stop MIDI1 please",
             "Seek MIDI1 to start",
             "Pause MIDI1",
             "Close",
         }) {
        EXPECT_FALSE(parseMciCommand(QString::fromUtf8(text))) << text;
    }
}

}  // namespace
}  // namespace tess::audio
