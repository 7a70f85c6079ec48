#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built player read by Orca itself, as a blind reader would run it: on an X server,
# a session bus and an accessibility bus of the test's own, Orca with its default
# settings speaks through a speech service of the test's own whose one voice writes
# what it is asked to say to a file. orca_reader.py presses the keys and compares what
# was said with the game's script.
set -euo pipefail

player=$(realpath "$1")
demo=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
OUT=${OUT:-$(dirname "$player")/orca}
rm -rf "$OUT" && mkdir -p "$OUT"

for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher speech-dispatcher orca /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "orca: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$scratch/display" > "$OUT/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$OUT/xvfb.log"; echo "orca: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")" QT_QPA_PLATFORM=xcb
mkdir -p "$scratch/game" && cp -r "$demo"/. "$scratch/game"/
# A reader who has reached the first and third endings: the gallery and the music room
# are open, the scene room still locked.
printf '4\r\n1\r\n0\r\n1\r\n0\r\n' > "$scratch/game/endlist.dat"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share"
export XDG_RUNTIME_DIR="$scratch/run" LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
export player game="$scratch/game" OUT here
dbus-run-session -- bash "$here/orca_session.sh" < /dev/null 2> "$OUT/session.log"
