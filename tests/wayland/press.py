#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses the player's control named argv[1] over AT-SPI, as a screen reader does,
once it is shown (waiting up to twenty seconds for it)."""
import sys
import time

import pyatspi


def nodes():
    out = []

    def walk(node, depth):
        if depth > 12:
            return
        for child in node:
            if child is not None:
                out.append(child)
                walk(child, depth + 1)

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and (app.name or '').lower() == 'tessaroon':
            try:
                walk(app, 0)
            except Exception:  # the tree changed under us: read it again
                return []
    return out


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
