// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell of the real program: Qt's warning box, the alert sound (through the player's
// own mixer once the devices are up, since the desktop's beep is silent on most
// systems; the desktop's until then) and the end of the event loop. Nothing here waits
// for the sound and movie devices.

#include "platform/devices.h"
#include "platform/shell.h"

namespace tess {

class DesktopShell : public Shell {
public:
    explicit DesktopShell(Devices& devices) : devices_(devices) {}

    void messageBox(const QString& title, const QString& text) override;
    void beep() override;
    void endProgram() override;

private:
    Devices& devices_;
};

}  // namespace tess
