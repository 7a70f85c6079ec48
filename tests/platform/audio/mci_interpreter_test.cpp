// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/mci_interpreter.h"

#include <gtest/gtest.h>

#include <set>

namespace tess::audio {
namespace {

// Records what the interpreter asks of the MIDI device.
class RecordingPlayer : public MidiPlayer {
public:
    // The call is logged before the check, so a refused open still appears in `calls`. A path in
    // `unreadable` fails and leaves the playing state as it was; any other path opens stopped.
    bool open(const std::filesystem::path& file) override {
        calls.push_back("open " + file.string());
        if (unreadable.count(file.string())) return false;
        isPlaying = false;
        return true;
    }
    // The interpreter passes true for "from 0" and false for a plain play, as the first test's log
    // shows.
    void play(bool fromStart) override {
        calls.push_back(fromStart ? "play from start" : "play");
        isPlaying = true;
    }
    void stop() override {
        calls.push_back("stop");
        isPlaying = false;
    }
    void close() override {
        calls.push_back("close");
        isPlaying = false;
    }
    // "Status ... mode" reads this: true replies "playing", false replies "stopped".
    bool playing() const override { return isPlaying; }

    // Every call in order, one string each; the tests compare the whole vector or its last entry.
    std::vector<std::string> calls;
    // Resolved paths whose open fails, so the device can refuse a file that resolves.
    std::set<std::string> unreadable;
    bool isPlaying = false;
};

// Files whose name says "missing" do not exist; the others live in /real.
std::optional<std::filesystem::path> resolve(const QString& path) {
    // Any path containing "missing" resolves to nothing. Otherwise only the part after the last
    // backslash is kept, so "G:\midi\a b.mid" becomes "/real/a b.mid".
    if (path.contains(u"missing")) return std::nullopt;
    return std::filesystem::path("/real") / path.section(u'\\', -1).toStdString();
}

class MciInterpreterTest : public ::testing::Test {
protected:
    // `mci` is declared after `player`, so the player is built before the interpreter is given it.
    MciInterpreterTest() : mci(player, resolve) {}

    RecordingPlayer player;
    MciInterpreter mci;
};

// One piece goes through its whole life under one alias. Status follows the player, Stop replies
// with nothing, and after Close no alias is open.
TEST_F(MciInterpreterTest, DrivesThePlayerThroughAPieceUnderItsAlias) {
    EXPECT_TRUE(mci.send(R"(Open "G:\midi\a b.mid" alias MIDI1)").ok);
    EXPECT_EQ(mci.send("Status MIDI1 mode").reply, "stopped");
    EXPECT_TRUE(mci.send("Play MIDI1 from 0 notify").ok);
    EXPECT_EQ(mci.send("status midi1 MODE").reply, "playing");
    EXPECT_EQ(mci.send("Stop MIDI1").reply, "");
    EXPECT_EQ(mci.send("Status MIDI1 mode").reply, "stopped");
    EXPECT_TRUE(mci.send("Play MIDI1").ok);
    EXPECT_TRUE(mci.send("Close MIDI1").ok);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"open /real/a b.mid", "play from start", "stop", "play", "close"}));
    EXPECT_FALSE(mci.openAlias());
}

// Each case gets a fresh player and interpreter, so nothing carries over. With `pieceOpen` set,
// a.mid is opened as MIDI1 first.
TEST(MciInterpreter, FailedCommandsHaveNoEffectAndNoReply) {
    struct Case {
        bool pieceOpen;
        const char* command;
    };
    for (const Case& c : {
             Case{false, "Play MIDI1"},
             Case{false, "Status MIDI1 mode"},
             Case{false, "Stop MIDI1"},
             Case{false, "Close MIDI1"},
             Case{false, R"(Open "G:\missing.mid" alias MIDI1)"},
             Case{false, R"(Open "G:\broken.mid" alias MIDI1)"},
             Case{false, R"(Open "G:\x.mid" alias all)"},
             Case{true, R"(Open "G:\other.mid" alias MIDI1)"},
             Case{true, R"(Open "G:\other.mid" alias MIDI2)"},
             Case{true, "Play MIDI2"},
             Case{true, "Status MIDI2 mode"},
             Case{true, "Status MIDI1 length"},
             Case{true, "Stop MIDI2"},
             Case{true, "Close MIDI2"},
             Case{true, "Play MIDI1 from 500"},
             Case{true, "Rewind MIDI1"},
         }) {
        RecordingPlayer fresh;
        MciInterpreter mci(fresh, resolve);
        fresh.unreadable.insert("/real/broken.mid");
        if (c.pieceOpen) ASSERT_TRUE(mci.send(R"(Open "G:\a.mid" alias MIDI1)").ok);
        const auto before = fresh.calls;
        const auto result = mci.send(QString::fromUtf8(c.command));
        EXPECT_FALSE(result.ok) << c.command;
        EXPECT_EQ(result.reply, "") << c.command;
        // an open that fails may have looked at the file, but nothing is open under its name
        // (a failing open may have tried the file; nothing else may reach the player)
        if (!QString::fromUtf8(c.command).startsWith(u"Open")) EXPECT_EQ(fresh.calls, before) << c.command;
        // A failed command neither opens nor frees an alias: MIDI1 stays open exactly when it was
        // opened before the case.
        EXPECT_EQ(mci.openAlias().has_value(), c.pieceOpen) << c.command;
        if (c.pieceOpen) EXPECT_EQ(*mci.openAlias(), "MIDI1");
    }
}

// The second open fails without reaching the player, so the piece stays loaded. The log then holds
// one open and two plays from start.
TEST_F(MciInterpreterTest, OpenOnTheAliasInUseLeavesThePieceSoPlayRestartsIt) {
    ASSERT_TRUE(mci.send(R"(Open "G:\title.mid" alias MIDI1)").ok);
    mci.send("Play MIDI1 from 0 notify");
    EXPECT_FALSE(mci.send(R"(Open "G:\title.mid" alias MIDI1)").ok);
    mci.send("Play MIDI1 from 0 notify");
    EXPECT_EQ(player.calls, (std::vector<std::string>{"open /real/title.mid", "play from start", "play from start"}));
}

// "Close all" closes the piece through the player and runs the hook once for the other devices.
TEST_F(MciInterpreterTest, CloseAllClosesThePieceAndTheOtherDevices) {
    int othersClosed = 0;
    mci.setCloseAllHook([&] { ++othersClosed; });
    ASSERT_TRUE(mci.send(R"(Open "G:\a.mid" alias MIDI1)").ok);
    mci.send("Play MIDI1");
    EXPECT_TRUE(mci.send("Close all").ok);
    EXPECT_EQ(player.calls.back(), "close");
    EXPECT_EQ(othersClosed, 1);
    // The alias is gone, so status on it fails and gives an empty reply.
    EXPECT_EQ(mci.send("Status MIDI1 mode").reply, "");
    // with nothing open it still closes the other devices
    EXPECT_TRUE(mci.send("close ALL").ok);
    EXPECT_EQ(othersClosed, 2);
    // The second "close ALL" runs the hook again but never reaches the player's close.
    EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "close"), 1);
    // the alias is free again
    EXPECT_TRUE(mci.send(R"(Open "G:\b.mid" alias MIDI1)").ok);
}

}  // namespace
}  // namespace tess::audio
