// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the form asks of the outside world in one: the devices and the shell. The
// trace and the tests' recorder see both as one stream of requests, in the order made.

#include "platform/devices.h"
#include "platform/shell.h"

namespace tess {

class Media : public Devices, public Shell {};

}  // namespace tess
