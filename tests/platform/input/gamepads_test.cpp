// SPDX-License-Identifier: GPL-3.0-or-later
// Gamepads through SDL's game-controller layer, with SDL's virtual joysticks standing
// for the pads: plugged in and out while the player runs, their buttons and sticks
// reaching the handler as actions, and the polling slow while none is there.
#include "platform/input/gamepads.h"
#include "support/virtual_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tess::input {
namespace {

using test::attachVirtualPad;

TEST(Gamepads, HotPlugButtonsAndSticksReachTheHandler) {
    Gamepads pads;
    ASSERT_TRUE(pads.available()) << SDL_GetError();
    std::vector<PadEvent> got;
    pads.setHandler([&](PadEvent e) { got.push_back(e); });
    pads.poll();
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

}  // namespace
}  // namespace tess::input
