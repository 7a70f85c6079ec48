#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside the test's own session bus, on its own compositor; see run.sh.
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$OUT/bus.log" 2>&1 &
bus=$!
pid=""
trap 'kill "$pid" 2>/dev/null || true; pkill -P "$bus" 2>/dev/null || true; kill "$bus" 2>/dev/null || true' EXIT

fail() { echo "wayland: FAIL: $*"; echo "--- player output:"; cat "$OUT/player.log"; exit 1; }
# Photographs the compositor's output into $OUT/$1.png.
shot() {
  (cd "$OUT" && rm -f wayland-screenshot-*.png && weston-screenshooter > /dev/null 2>&1) || fail "no screenshot"
  mv "$OUT"/wayland-screenshot-*.png "$OUT/$1.png"
}
# How many pixels of screenshot $1 are within 6 % of the colour of picture $2 at (x, y).
matching() {
  local colour
  colour=$(convert "$2" -crop "1x1+$3+$4" -depth 8 -format '%[pixel:p{0,0}]' info:)
  convert "$OUT/$1.png" -alpha off -fuzz 6% -fill white -opaque "$colour" -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}
# Takes screenshot $1 until it shows picture $2 (at least $5 pixels of its colour at $3,$4).
shows() {
  for _ in $(seq 50); do
    shot "$1"
    [ "$(matching "$1" "$2" "$3" "$4")" -gt "$5" ] && return 0
    sleep 0.2
  done
  fail "$1 does not show $(basename "$2") ($(matching "$1" "$2" "$3" "$4") pixels of its colour)"
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player.log" 2>&1 &
pid=$!
shows 1-title "$game/data/題名.jpg" 320 60 20000
[ "$(grep -ci 'wayland' "$OUT/player.log" || true)" = 0 ] || fail "the player complained: $(cat "$OUT/player.log")"
# Title buttons, a page, the next pages and the first choice, pressed over AT-SPI.
/usr/bin/python3 "$here/../accessibility/probe.py" "$game/datafile" || fail "the probe failed"
shows 2-choice "$game/data/006.jpg" 320 60 20000
kill -0 "$pid" || fail "the player is gone"
echo "wayland: 1 passed, 0 failed (screenshots in $OUT)"
