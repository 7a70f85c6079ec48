// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/gamepad_mapper.h"

#include <algorithm>

namespace tess {

namespace {

// Indexed by Direction, so the order must stay kUp, kDown, kLeft, kRight.
constexpr PadAction kDirectionAction[] = {PadAction::Up, PadAction::Down, PadAction::Left, PadAction::Right};

}  // namespace

// Pressed from kPressedAt (13106) and held until the value falls under kReleasedUnder (8191), with
// the negative side mirrored. From state 0, a value of 10000 gives 0; from state 1 it gives 1, and
// 8000 gives 0. A jump from +20000 to -20000 flips straight to -1.
int GamepadMapper::withHysteresis(int state, int value) {
    if (value >= kPressedAt) return 1;
    if (value <= -kPressedAt) return -1;
    if (state == 1 && value >= kReleasedUnder) return 1;
    if (state == -1 && value <= -kReleasedUnder) return -1;
    return 0;
}

// A direction counts as held while the d-pad or the stick holds it. Only the change from neither
// to either emits the action and arms the first repeat. A second source joining emits nothing and
// keeps `due`, and a release emits nothing.
void GamepadMapper::setDirection(Direction d, bool dpad, bool stick, std::int64_t ms, std::vector<PadEvent>& out) {
    Held& h = held_[d];
    const bool was = h.dpad || h.stick;
    h.dpad = dpad;
    h.stick = stick;
    if (!was && (dpad || stick)) {
        out.push_back({kDirectionAction[d]});
        h.due = ms + kRepeatDelayMs;
    }
}

std::vector<PadEvent> GamepadMapper::button(PadButton button, bool down, std::int64_t ms) {
    std::vector<PadEvent> out;
    // Replaces only the d-pad's share of the direction and keeps the stick's.
    const auto direction = [&](Direction d) { setDirection(d, down, held_[d].stick, ms, out); };
    switch (button) {
    case PadButton::DpadUp: direction(kUp); break;
    case PadButton::DpadDown: direction(kDown); break;
    case PadButton::DpadLeft: direction(kLeft); break;
    case PadButton::DpadRight: direction(kRight); break;
    // Face and shoulder buttons act on the press only. Releases are ignored.
    case PadButton::A: if (down) out.push_back({PadAction::Activate}); break;
    case PadButton::B: if (down) out.push_back({PadAction::Back}); break;
    case PadButton::Start: if (down) out.push_back({PadAction::Menu}); break;
    case PadButton::Y: if (down) out.push_back({PadAction::Auto}); break;
    case PadButton::X: if (down) out.push_back({PadAction::HideText}); break;
    case PadButton::LeftShoulder: if (down) out.push_back({PadAction::StepBack}); break;
    default: break;
    }
    return out;
}

std::vector<PadEvent> GamepadMapper::axis(PadAxis axis, int value, std::int64_t ms) {
    std::vector<PadEvent> out;
    switch (axis) {
    case PadAxis::LeftX:
        // Left is updated before right, so a stick swung from one side to the other lets go of one
        // side and then presses the other in the same event.
        stickX_ = withHysteresis(stickX_, value);
        setDirection(kLeft, held_[kLeft].dpad, stickX_ < 0, ms, out);
        setDirection(kRight, held_[kRight].dpad, stickX_ > 0, ms, out);
        break;
    case PadAxis::LeftY:  // down is positive
        stickY_ = withHysteresis(stickY_, value);
        setDirection(kUp, held_[kUp].dpad, stickY_ < 0, ms, out);
        setDirection(kDown, held_[kDown].dpad, stickY_ > 0, ms, out);
        break;
    case PadAxis::LeftTrigger: {
        // Triggers only count as pressed or not, so -1 is clamped to 0. Backlog fires once for
        // each press.
        const int now = std::max(0, withHysteresis(leftTrigger_, value));
        if (now && !leftTrigger_) out.push_back({PadAction::Backlog});
        leftTrigger_ = now;
        break;
    }
    case PadAxis::RightTrigger: {
        const int now = std::max(0, withHysteresis(rightTrigger_, value));
        // Skip is reported on both edges, and `pressed` says which one.
        if (now != rightTrigger_) out.push_back({PadAction::Skip, now != 0});
        rightTrigger_ = now;
        break;
    }
    default:
        break;
    }
    return out;
}

std::vector<PadEvent> GamepadMapper::tick(std::int64_t ms) {
    std::vector<PadEvent> out;
    for (int d = 0; d < kDirections; ++d) {
        Held& h = held_[d];
        if (!(h.dpad || h.stick)) continue;
        if (h.due > ms) continue;
        // One repeat however late the look comes: after a stall (a busy machine, a
        // window being dragged) a burst of moves would carry the reader past what they
        // meant to reach. The next follows a repeat's time later; a look that was only
        // a little late keeps the even pace.
        out.push_back({kDirectionAction[d]});
        // With `due` 1000 and kRepeatMs 120, a tick at 1050 sets 1120. A tick at 1500 sets 1620
        // rather than leaving 1120, which is already past.
        h.due = h.due + kRepeatMs > ms ? h.due + kRepeatMs : ms + kRepeatMs;
    }
    return out;
}

// The earliest `due` among held directions. A value already past means tick() will emit a repeat
// at once.
std::optional<std::int64_t> GamepadMapper::nextTick() const {
    std::optional<std::int64_t> next;
    for (const Held& h : held_)
        if (h.dpad || h.stick) next = next ? std::min(*next, h.due) : h.due;
    return next;
}

std::vector<PadEvent> GamepadMapper::release() {
    std::vector<PadEvent> out;
    // Skip is the only action reported as held, so it is the only one released. Held directions
    // simply stop repeating once the state is reset.
    if (rightTrigger_) out.push_back({PadAction::Skip, false});
    *this = GamepadMapper();
    return out;
}

}  // namespace tess
