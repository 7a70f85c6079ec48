#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built player ends at once when its window closes, whatever its sound is waiting on:
# here a sound server whose socket takes the connection and never answers. The window is
# closed as a window manager's close button closes it, while the sound still waits for
# the server, and again once it has given up on it and plays through SDL: each time the
# process must be gone within half a second.
set -euo pipefail
. "$(dirname "$0")/player_window.sh"

player=$(realpath "$1")
demo=$(realpath "$2")
OUT=${OUT:-$(dirname "$player")/real_window_exit}
limit_ms=500

for tool in Xvfb xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "exit: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
rm -rf "$OUT" && mkdir -p "$OUT"
scratch=$(mktemp -d)
pid=""
server=""
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$scratch/display" 2> "$OUT/xvfb.log" &
xvfb=$!
trap 'kill $pid $server $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$OUT/xvfb.log"; echo "exit: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")" QT_QPA_PLATFORM=xcb
fail() { echo "exit: FAIL: $*"; echo "--- trace"; cat "$OUT/trace.log" 2>/dev/null || true; exit 1; }

# The sound server that never answers: it takes every connection and keeps it, silent.
/usr/bin/python3 - "$scratch/native" <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
s.listen(16)
kept = []
while True:
    kept.append(s.accept()[0])
PY
server=$!
for _ in $(seq 50); do [ -S "$scratch/native" ] && break; sleep 0.1; done
[ -S "$scratch/native" ] || fail "the silent server did not start"
export PULSE_SERVER="unix:$scratch/native"
unset SDL_AUDIODRIVER

mkdir -p "$scratch/game" && cp -r "$demo"/. "$scratch/game"/
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Asks window $1 to close, as a window manager does (WM_DELETE_WINDOW).
close_window() {
  /usr/bin/python3 - "$1" <<'PY'
import ctypes, sys
from ctypes import c_int, c_long, c_ulong, c_void_p, c_char_p
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [c_char_p]
x.XInternAtom.restype = c_ulong
x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
x.XFlush.argtypes = [c_void_p]
x.XCloseDisplay.argtypes = [c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("message_type", c_ulong), ("format", c_int), ("data", c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", c_long * 24)]
d = x.XOpenDisplay(None)
e = Event()
e.xclient.type = 33  # ClientMessage
e.xclient.window = int(sys.argv[1])
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
PY
}

# Starts the player, waits $1 seconds after its window is up and closes the window;
# `elapsed` is how long the process took to end after that, in ms.
quit_after() {
  : > "$OUT/trace.log"
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share" TESSAROON_TRACE="$OUT/trace.log" \
    "$player" "$scratch/game" > "$OUT/player.log" 2>&1 &
  pid=$!
  local wid
  wid=$(player_window "$pid")
  [ -n "$wid" ] || { cat "$OUT/player.log"; fail "no window"; }
  sleep "$1"
  local start ended
  start=$(now_ms)
  close_window "$wid"
  while kill -0 "$pid" 2>/dev/null && [ $(( $(now_ms) - start )) -lt 20000 ]; do sleep 0.01; done
  ended=$(now_ms)
  kill -0 "$pid" 2>/dev/null && fail "the player is still running 20 s after its window closed"
  wait "$pid" || fail "the player exited with status $?"
  pid=""
  grep -q '^end$' "$OUT/trace.log" || fail "the player did not end as a closed window ends it"
  elapsed=$((ended - start))
}

quit_after 0.8
echo "closed while the sound waits for the server: gone after $elapsed ms"
! grep -q 'audio: the sound server did not answer' "$OUT/trace.log" ||
  fail "the sound had given up on the server before the window closed"
[ "$elapsed" -le "$limit_ms" ] || fail "the player took $elapsed ms to end, closed while its sound waited for the server"
quit_after 3
echo "closed once the sound plays without the server: gone after $elapsed ms"
[ "$elapsed" -le "$limit_ms" ] || fail "the player took $elapsed ms to end, closed while its sound played"
grep -q 'audio: the sound server did not answer' "$OUT/trace.log" || fail "the sound did not give up on the silent server"
