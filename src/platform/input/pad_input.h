// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Input from gamepads as the program receives it: the reader's actions a pad's buttons,
// sticks and triggers stand for (gamepad_mapper.h turns them into these). Input, not a
// request to a device: it comes from the sound and movie plugin, which watches the pads,
// but never passes through the devices' seam, and it is not traced.

#include <functional>
#include <memory>

namespace tess {

enum class PadAction { Activate, Back, Up, Down, Left, Right, Menu, Auto, Skip, Backlog, StepBack, HideText };

struct PadEvent {
    PadAction action;
    bool pressed = true;  // Skip is held: it is pressed, then released
    bool operator==(const PadEvent&) const = default;
};

class PadInput {
public:
    virtual ~PadInput() = default;
    // Called on the UI thread with each action of a gamepad (none without one); an empty
    // handler hears nothing more.
    virtual void setPadHandler(std::function<void(PadEvent)> handler) = 0;
    // Whether the pads' set-up in the background has finished; all it did (SDL's state)
    // is then seen by the caller's thread.
    virtual bool setUpFinished() { return true; }
};

// The pads of a plugin that comes up later: whoever listens before it is there hears
// it once it is, and nothing before.
class LatePadInput : public PadInput {
public:
    ~LatePadInput() override;
    void setPadHandler(std::function<void(PadEvent)> handler) override;
    // The pads from now on; nothing: there will be none.
    void arrive(std::unique_ptr<PadInput> real);
    bool arrived() const { return real_ != nullptr; }
    bool setUpFinished() override { return real_ && real_->setUpFinished(); }

private:
    std::function<void(PadEvent)> handler_;
    std::unique_ptr<PadInput> real_;
};

}  // namespace tess
