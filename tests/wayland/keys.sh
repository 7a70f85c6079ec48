#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The player's keys as a Wayland client: Weston on its X11 backend inside Xvfb, so that
# keys typed into Weston's own window reach the player's surface (nothing else may send
# a Wayland client keys). F11 puts the player on the full screen, its picture fitted to
# it; F12 saves a picture of the game's client area; F11 again brings the window back.
# Called by run.sh with OUT, player, game and here set.
set -euo pipefail
fail() { echo "wayland: FAIL: $*"; echo "--- player output:"; cat "$OUT/player-keys.log"; exit 1; }
. "$here/shots.sh"

scratch=$(mktemp -d)
xvfb=""
weston=""
pid=""
trap 'kill $pid $weston $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3> "$scratch/display" 2> "$OUT/keys-xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$scratch/display")" WAYLAND_DISPLAY=tessaroon-keys
weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=1280 --height=800 --use-pixman \
  --debug --idle-time=0 > "$OUT/keys-weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { cat "$OUT/keys-weston.log"; fail "weston on X did not start"; }
window=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }')
[ -n "$window" ] || fail "no window of weston's on X"
xdotool windowfocus "$window"

title="$game/data/題名.jpg"
env -u DISPLAY QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player-keys.log" 2>&1 &
pid=$!
shows 7-window "$title" 320 60 20000
windowed=$(matching 7-window "$title" 320 60)

# F11: the full screen, the game's picture fitted to its height (800 / 601 of the size).
xdotool key F11
for _ in $(seq 50); do
  shot 8-full-screen
  [ "$(matching 8-full-screen "$title" 320 60)" -gt $((windowed * 3 / 2)) ] && break
  sleep 0.2
done
full=$(matching 8-full-screen "$title" 320 60)
[ "$full" -gt $((windowed * 3 / 2)) ] || fail "F11 did not fit the title to the full screen ($windowed pixels in the window, $full now)"

# F12: the client area at its own 662 x 601 pixels, whatever the screen shows.
xdotool key F12
for _ in $(seq 50); do
  saved=$(find "$HOME/Pictures/Tessaroon" -name '*.png' 2>/dev/null | head -1)
  [ -n "$saved" ] && break
  sleep 0.2
done
[ -n "$saved" ] || fail "F12 saved no picture"
cp "$saved" "$OUT/9-f12.png"
[ "$(identify -format '%wx%h' "$OUT/9-f12.png")" = 662x601 ] || fail "F12's picture is $(identify -format '%wx%h' "$OUT/9-f12.png")"
[ "$(matching 9-f12 "$title" 320 60)" -gt 20000 ] || fail "F12's picture does not show the title"

# F11 again: back in the window as it was, the game at its own size in it.
xdotool key F11
for _ in $(seq 50); do
  shot 10-window-again
  again=$(matching 10-window-again "$title" 320 60)
  [ $((again * 100)) -gt $((windowed * 97)) ] && [ $((again * 100)) -lt $((windowed * 103)) ] && break
  sleep 0.2
done
[ $((again * 100)) -gt $((windowed * 97)) ] && [ $((again * 100)) -lt $((windowed * 103)) ] ||
  fail "F11 did not bring the window back as it was ($windowed pixels of the title before, $again now)"
kill -0 "$pid" || fail "the player is gone"
echo "wayland: keys: F11 to the full screen and back, F12 saved $(basename "$saved")"
