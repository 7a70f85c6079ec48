#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside the test's own session bus; see run.sh.
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$OUT/bus.log" 2>&1 &
bus=$!
pid=""
# The launcher's accessibility bus and registry go with it.
trap 'kill "$pid" 2>/dev/null || true; pkill -P "$bus" 2>/dev/null || true; kill "$bus" 2>/dev/null || true' EXIT
# No desktop turns the accessibility on here; the player is told it is wanted.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player.log" 2>&1 &
pid=$!
/usr/bin/python3 "$here/probe.py" "$game/datafile" || { echo "--- player output:"; cat "$OUT/player.log"; exit 1; }
echo "accessibility: 1 passed, 0 failed"
