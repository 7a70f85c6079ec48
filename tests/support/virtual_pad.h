// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual gamepad SDL maps as a game controller without any mapping of ours.

#include <SDL.h>

namespace tess::test {

// The new pad's device index, or -1 (SDL_GetError() says why).
inline int attachVirtualPad(const char* name = "test pad") {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace tess::test
