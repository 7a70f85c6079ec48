// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the form asks of the desktop itself: a warning box, the alert beep and the end of
// the program. The form owns it; it never waits for the sound and movie devices.

#include <QString>

namespace tess {

class Shell {
public:
    virtual ~Shell() = default;

    // A modal warning box with an OK button.
    virtual void messageBox(const QString& title, const QString& text) = 0;
    virtual void beep() = 0;
    // Ends the program: no further events are handled once the current one returns.
    virtual void endProgram() = 0;
};

}  // namespace tess
