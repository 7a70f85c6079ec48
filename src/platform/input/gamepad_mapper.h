// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A gamepad's buttons, sticks and triggers turned into the reader's actions, the same
// ones the keys give: A activates, B goes back, the d-pad and the left stick move (held,
// they repeat), Start opens the menus, Y toggles auto, the right trigger held skips, the
// left trigger opens the backlog, the left shoulder steps a page back, X hides the text
// window.
//
// Sticks and triggers count as pressed past 40 % of their travel and as released under
// 25 %, so a stick resting near the middle does not flicker. No SDL here: the sound and
// movie plugin feeds it SDL's events, tests feed it their own.

#include "platform/input/pad_input.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

enum class PadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
                       DpadUp, DpadDown, DpadLeft, DpadRight };
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

class GamepadMapper {
public:
    static constexpr int kAxisMax = 32767;
    static constexpr int kPressedAt = kAxisMax * 40 / 100;
    static constexpr int kReleasedUnder = kAxisMax * 25 / 100;
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatMs = 120;

    // Each returns what the input made happen, in order; `ms` is the time of the input.
    std::vector<PadEvent> button(PadButton button, bool down, std::int64_t ms);
    std::vector<PadEvent> axis(PadAxis axis, int value, std::int64_t ms);
    // The repeats of held directions due by `ms`: at most one each, however late.
    std::vector<PadEvent> tick(std::int64_t ms);
    // When the next repeat is due; nothing while no direction is held.
    std::optional<std::int64_t> nextTick() const;
    // The pad is gone: whatever it held is let go.
    std::vector<PadEvent> release();

private:
    enum Direction { kUp, kDown, kLeft, kRight, kDirections };
    struct Held {
        bool dpad = false;
        bool stick = false;
        std::int64_t due = 0;  // the next repeat
    };
    void setDirection(Direction d, bool dpad, bool stick, std::int64_t ms, std::vector<PadEvent>& out);
    static int withHysteresis(int state, int value);

    Held held_[kDirections];
    int stickX_ = 0, stickY_ = 0;            // -1, 0, +1
    int leftTrigger_ = 0, rightTrigger_ = 0;  // 0, 1
};

}  // namespace tess
