#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses the player's control named argv[1] over AT-SPI, as a screen reader does,
once it is shown (waiting up to twenty seconds for it)."""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'accessibility'))
from atspi_tree import nodes  # noqa: E402


name = sys.argv[1]
end = time.time() + 20
while time.time() < end:
    for node in nodes():
        if node.name != name:
            continue
        state = node.getState()
        if not state.contains(pyatspi.STATE_SHOWING) and node.getRole() != pyatspi.ROLE_IMAGE:
            continue
        if not state.contains(pyatspi.STATE_ENABLED) and node.getRole() != pyatspi.ROLE_IMAGE:
            continue
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if 'Press' in names:
            action.doAction(names.index('Press'))
            sys.exit(0)
    time.sleep(0.2)
print('press: no control named %r to press' % name)
sys.exit(1)
