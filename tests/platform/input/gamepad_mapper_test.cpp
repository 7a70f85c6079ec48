// SPDX-License-Identifier: GPL-3.0-or-later
// A gamepad's inputs, in order and in time, to the reader's actions.
#include "platform/input/gamepad_mapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tess {
namespace {

// percent() multiplies before dividing, so percent(39) stays a whole 39 % of kFull instead of
// rounding to zero.
constexpr int kFull = GamepadMapper::kAxisMax;
int percent(int p) { return kFull * p / 100; }

// One call into the mapper paired with the events it must return, compared in order.
struct Step {
    std::function<std::vector<PadEvent>(GamepadMapper&)> input;
    std::vector<PadEvent> want;
};

// The lambda captures its arguments by value, so the Step stays valid after this helper returns.
Step button(PadButton b, bool down, int ms, std::vector<PadEvent> want) {
    return {[=](GamepadMapper& m) { return m.button(b, down, ms); }, std::move(want)};
}
Step axis(PadAxis a, int value, int ms, std::vector<PadEvent> want) {
    return {[=](GamepadMapper& m) { return m.axis(a, value, ms); }, std::move(want)};
}
Step tick(int ms, std::vector<PadEvent> want) {
    return {[=](GamepadMapper& m) { return m.tick(ms); }, std::move(want)};
}
Step release(std::vector<PadEvent> want) {
    return {[](GamepadMapper& m) { return m.release(); }, std::move(want)};
}

// Each case runs on a fresh mapper; the steps within a case share its state and its clock.
TEST(GamepadMapper, InputsInOrderGiveTheirActions) {
    using A = PadAction;
    const PadEvent up{A::Up}, down{A::Down}, left{A::Left}, right{A::Right};
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"buttons", {button(PadButton::A, true, 0, {{A::Activate}}), button(PadButton::A, false, 10, {}),
                     button(PadButton::B, true, 20, {{A::Back}}), button(PadButton::Start, true, 30, {{A::Menu}}),
                     button(PadButton::Y, true, 40, {{A::Auto}}), button(PadButton::LeftShoulder, true, 50, {{A::StepBack}}),
                     button(PadButton::X, true, 60, {{A::HideText}}), button(PadButton::RightStick, true, 70, {})}},
        {"a stick past 40 % presses, under 25 % lets go",
         {axis(PadAxis::LeftX, percent(39), 0, {}), axis(PadAxis::LeftX, percent(41), 10, {right}),
          axis(PadAxis::LeftX, percent(30), 20, {}), axis(PadAxis::LeftX, percent(41), 30, {}),
          axis(PadAxis::LeftX, percent(24), 40, {}), axis(PadAxis::LeftX, percent(35), 50, {}),
          axis(PadAxis::LeftX, -percent(45), 60, {left}), axis(PadAxis::LeftY, -kFull, 70, {up}),
          axis(PadAxis::LeftY, percent(50), 80, {down})}},
        {"held directions repeat after a delay",
         {button(PadButton::DpadDown, true, 1000, {down}), tick(1399, {}), tick(1400, {down}), tick(1519, {}),
          tick(1520, {down}), tick(1650, {down}), tick(1759, {}), tick(1760, {down}),
          button(PadButton::DpadDown, false, 1800, {}), tick(5000, {})}},
        {"after a stall one repeat, not every one missed, and the next a repeat's time later",
         {button(PadButton::DpadDown, true, 0, {down}), tick(3000, {down}), tick(3119, {}), tick(3120, {down}),
          axis(PadAxis::LeftX, kFull, 3200, {right}), tick(9000, {down, right}), tick(9119, {}),
          tick(9120, {down, right})}},
        {"the d-pad and the stick hold one direction",
         {button(PadButton::DpadRight, true, 0, {right}), axis(PadAxis::LeftX, kFull, 10, {}),
          button(PadButton::DpadRight, false, 20, {}), tick(500, {right}), axis(PadAxis::LeftX, 0, 510, {}),
          tick(5000, {})}},
        {"triggers: the right held skips, the left opens the backlog once",
         {axis(PadAxis::RightTrigger, percent(50), 0, {{A::Skip, true}}), axis(PadAxis::RightTrigger, percent(30), 10, {}),
          axis(PadAxis::RightTrigger, percent(10), 20, {{A::Skip, false}}),
          axis(PadAxis::LeftTrigger, kFull, 30, {{A::Backlog}}), axis(PadAxis::LeftTrigger, percent(80), 40, {}),
          axis(PadAxis::LeftTrigger, 0, 50, {}), axis(PadAxis::LeftTrigger, kFull, 60, {{A::Backlog}})}},
        {"a pad unplugged lets go of what it held",
         {axis(PadAxis::RightTrigger, kFull, 0, {{A::Skip, true}}), button(PadButton::DpadUp, true, 0, {up}),
          release({{A::Skip, false}}), tick(5000, {})}},
    };
    // Step numbers are printed on failure, since one case holds many steps.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GamepadMapper m;
        for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(c.steps[i].input(m), c.steps[i].want) << "step " << i;
    }
    // With nothing held no tick is needed; once a direction is pressed, the next tick is due one
    // repeat delay after the press.
    GamepadMapper idle;
    EXPECT_FALSE(idle.nextTick());
    idle.button(PadButton::DpadUp, true, 100);
    EXPECT_EQ(idle.nextTick(), 100 + GamepadMapper::kRepeatDelayMs);
}

}  // namespace
}  // namespace tess
