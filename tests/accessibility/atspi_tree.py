# SPDX-License-Identifier: GPL-3.0-or-later
"""The player's window as AT-SPI shows it: every accessible object under the
application named Tessaroon (empty while it is not there or its tree is changing)."""
import pyatspi


def player():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and (app.name or '').lower() == 'tessaroon':
            return app
    return None


def nodes():
    out = []

    def walk(node, depth):
        if depth > 12:
            return
        for child in node:
            if child is not None:
                out.append(child)
                walk(child, depth + 1)

    app = player()
    if app is not None:
        try:
            walk(app, 0)
        except Exception:  # the tree changed under us: read it again next time
            return []
    return out
