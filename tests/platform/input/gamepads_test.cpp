// SPDX-License-Identifier: GPL-3.0-or-later
// Gamepads through SDL's game-controller layer, with SDL's virtual joysticks standing
// for the pads: plugged in and out while the player runs, their buttons and sticks
// reaching the handler as actions, and the polling slow while none is there.
#include "platform/input/gamepads.h"
#include "platform/audio/audio_fixtures.h"
#include "support/held_fifo.h"
#include "support/virtual_pad.h"

#include <QTemporaryDir>
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

namespace tess::input {
namespace {

using test::attachVirtualPad;

TEST(Gamepads, HotPlugButtonsAndSticksReachTheHandler) {
    Gamepads pads;
    ASSERT_TRUE(pads.waitUntilSetUp(std::chrono::seconds(20)));
    std::vector<PadEvent> got;
    pads.setPadHandler([&](PadEvent e) { got.push_back(e); });
    pads.poll();
    ASSERT_TRUE(pads.available()) << SDL_GetError();
    EXPECT_EQ(pads.connected(), 0);
    EXPECT_EQ(pads.pollInterval(), Gamepads::kIdlePollMs);

    const int index = attachVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    pads.poll();
    ASSERT_EQ(pads.connected(), 1);
    EXPECT_EQ(pads.pollInterval(), Gamepads::kActivePollMs);
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);

    const struct {
        const char* what;
        std::function<void()> input;
        std::vector<PadEvent> want;
    } steps[] = {
        {"A", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1); }, {{PadAction::Activate}}},
        {"A up", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0); }, {}},
        {"B", [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1); }, {{PadAction::Back}}},
        {"stick a little", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 8000); }, {}},
        {"stick down", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 20000); }, {{PadAction::Down}}},
        {"right trigger", [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767); },
         {{PadAction::Skip, true}}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        got.clear();
        s.input();
        pads.poll();
        EXPECT_EQ(got, s.want);
    }
    SDL_JoystickClose(stick);

    // Unplugged while the trigger is held: the skip is let go.
    got.clear();
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    pads.poll();
    EXPECT_EQ(pads.connected(), 0);
    EXPECT_EQ(got, (std::vector<PadEvent>{{PadAction::Skip, false}}));
    EXPECT_EQ(pads.pollInterval(), Gamepads::kIdlePollMs);

    // Plugged in again, it just works.
    const int again = attachVirtualPad();
    pads.poll();
    EXPECT_EQ(pads.connected(), 1);
    SDL_Joystick* second = SDL_JoystickOpen(again);
    got.clear();
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_START, 1);
    pads.poll();
    EXPECT_EQ(got, (std::vector<PadEvent>{{PadAction::Menu}}));
    SDL_JoystickClose(second);
    SDL_JoystickDetachVirtual(again);
    pads.poll();
}

// Whether SDL holds a mapping for the pad `guid` names.
bool mapped(const char* guid) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    SDL_free(mapping);
    return mapping != nullptr;
}

// A mapping file whose first line maps the pad `guid`, padded with comments to `bytes`.
void writeMappings(const std::filesystem::path& file, const char* guid, std::size_t bytes) {
    std::string text = std::string(guid) + ",Tessaroon test pad,a:b0,b:b1,platform:" + SDL_GetPlatform() + ",\n";
    const std::string comment = "# " + std::string(77, '-') + "\n";
    while (text.size() + comment.size() <= bytes) text += comment;
    text += std::string(bytes - text.size(), '#');
    std::ofstream(file, std::ios::binary) << text;
}

// The mapping files are read off the window's thread, and only what a mapping file can
// be: a regular file of at most kMaxMappingBytes. Anything else is left unread (SDL's
// own mappings serve) and never holds up the set-up.
TEST(Gamepads, MappingFilesAreReadOnlyWhenRegularAndOfAMappingFilesSize) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const std::filesystem::path fifo = root / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        const char* what;
        bool named;  // named by SDL_GAMECONTROLLERCONFIG_FILE, else the player's own file
        const char* guid;
        std::size_t bytes;  // 0: the FIFO
        bool read;
    } cases[] = {
        {"the player's file", false, "0300000074657373617230310000a001", 300 << 10, true},
        {"the player's file at the limit", false, "0300000074657373617230310000a002", Gamepads::kMaxMappingBytes, true},
        {"the player's file over the limit", false, "0300000074657373617230310000a003", Gamepads::kMaxMappingBytes + 1, false},
        {"the player's file a FIFO", false, nullptr, 0, false},
        {"SDL's file", true, "0300000074657373617230310000a004", 1000, true},
        {"SDL's file over the limit", true, "0300000074657373617230310000a005", 5 << 20, false},
        {"SDL's file a FIFO", true, nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::path file = fifo;
        if (c.bytes) {
            file = root / (std::string(c.guid) + ".txt");
            writeMappings(file, c.guid, c.bytes);
        }
        tess::testing::ScopedEnv env{{"SDL_GAMECONTROLLERCONFIG_FILE", c.named ? QByteArray(file.c_str()) : QByteArray()}};
        test::FifoRescue rescue({fifo});
        {
            Gamepads pads(c.named ? QString() : QString::fromStdString(file.string()));
            ASSERT_TRUE(pads.waitUntilSetUp(std::chrono::seconds(30)));
            pads.poll();
            ASSERT_TRUE(pads.available()) << SDL_GetError();
            if (c.guid) EXPECT_EQ(mapped(c.guid), c.read);
        }
        EXPECT_FALSE(rescue.neededRescue()) << "the set-up waited on the FIFO";
    }
}

}  // namespace
}  // namespace tess::input
