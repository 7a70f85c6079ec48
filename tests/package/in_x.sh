#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs on the X server run.sh starts. The installed program ($player) with a home of its own.
set -euo pipefail

game="$scratch/game"
cp -r "$demo"/. "$game"/
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
trace="$OUT/trace.log"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT

fail() {
  echo "package: FAIL: $*"
  import -window root "$OUT/failed.png" 2>/dev/null || true
  echo "--- player output:"; cat "$OUT/player.log" 2>/dev/null || true
  exit 1
}
start() {
  : > "$trace"
  TESSAROON_TRACE="$trace" "$player" "$@" > "$OUT/player.log" 2>&1 &
  pid=$!
}
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }
# Waits up to fifteen seconds for a shown window of the player whose name matches $1.
wait_window() {
  for _ in $(seq 150); do
    wid=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && { sleep 0.3; return 0; }  # mapped; let it take the keyboard
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_title() {
  for _ in $(seq 150); do grep -q 'mci Play MIDI1 from 0 notify' "$trace" && return 0; sleep 0.1; done
  return 1
}
chooser='datafile'  # the chooser's title names the file it looks for
type_folder() { xdotool type --delay 10 "$1"; xdotool key Return; }

# 1. The game folder on the command line: straight to the title; nothing remembered, and
#    a writable game keeps its records beside it.
start "$game"
wait_title || fail "the title screen never came (game folder given)"
import -window root "$OUT/1-title.png"
# The window shows the installed icon, the menu entry's, not a drawn stand-in.
wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Tessaroon$' | head -1)
icons=$(xprop -id "$wid" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
grep -q 'Icon (48 x 48)' <<< "$icons" && ! grep -q 'Icon (32 x 32)' <<< "$icons" ||
  fail "the window's icons are $icons, not the installed ones"
# Sound and movies from the package's own plugin, mapped under its own name.
plugin=$(realpath "$(dirname "$player")/../lib/tessaroon/tessaroon_media.so")
for _ in $(seq 50); do grep -qF "$plugin" "/proc/$pid/maps" && break; sleep 0.1; done
grep -qF "$plugin" "/proc/$pid/maps" || fail "the installed plugin $plugin was not loaded"
! grep -q 'media unavailable' "$trace" || fail "$(grep 'media unavailable' "$trace")"
stop
! grep -qs gameFolder "$XDG_CONFIG_HOME/Tessaroon/Tessaroon.conf" || fail "a folder given on the command line was remembered"
[ ! -e "$XDG_DATA_HOME/tessaroon" ] || fail "a writable game's records went elsewhere"

# 2. From the menu for the first time: the chooser; a folder without the game is refused
#    with a message, then the game's folder is taken and remembered.
start
wait_window "$chooser" || fail "no folder chooser"
import -window root "$OUT/2-chooser.png"
type_folder "$HOME"
wait_window '^Tessaroon$' || fail "no message for a folder without the game"
import -window root "$OUT/3-not-a-game.png"
xdotool key Return
wait_window "$chooser" || fail "the chooser did not come back"
type_folder "$game"
wait_title || fail "the title screen never came (game folder chosen)"
import -window root "$OUT/4-title-after-choosing.png"
stop
grep -qx "gameFolder=$game" "$XDG_CONFIG_HOME/Tessaroon/Tessaroon.conf" || fail "the choice was not remembered"

# 3. The next start uses the folder chosen last time, without asking.
start
wait_title || fail "the title screen never came (remembered folder)"
stop

# 4. --choose-folder asks again; cancelling ends the program quietly with status 0.
start --choose-folder
wait_window "$chooser" || fail "--choose-folder did not ask"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
status=0; wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "cancelling the chooser ended with status $status"
[ ! -s "$OUT/player.log" ] || fail "cancelling printed: $(cat "$OUT/player.log")"
! grep -v '^qt ' "$trace" || fail "cancelling did something (above)"
grep -qx "gameFolder=$game" "$XDG_CONFIG_HOME/Tessaroon/Tessaroon.conf" || fail "cancelling forgot the last choice"
echo "package: the installed program played, chose, remembered and cancelled"
