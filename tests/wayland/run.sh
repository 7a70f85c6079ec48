#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built player as a native Wayland client, under Weston's headless compositor (no X
# anywhere): the title, a page read by pressing the advance button and the first choice,
# each photographed by the compositor. The buttons are pressed as a screen reader
# presses them (over AT-SPI, on a bus of the test's own): Wayland lets no other program
# send a window clicks. Then the keys (keys.sh): full screen and back, and F12.
set -euo pipefail

player=$(realpath "$1")
demo=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
OUT=${OUT:-$(dirname "$player")/wayland}
rm -rf "$OUT" && mkdir -p "$OUT"

for tool in weston weston-screenshooter dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3 convert identify Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "wayland: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

scratch=$(mktemp -d)
export XDG_RUNTIME_DIR="$scratch/run" WAYLAND_DISPLAY=tessaroon-test
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --use-pixman \
  --debug --idle-time=0 > "$OUT/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { cat "$OUT/weston.log"; echo "wayland: weston did not start"; exit 1; }

mkdir -p "$scratch/game" && cp -r "$demo"/. "$scratch/game"/
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share"
# A reader who asked for a note on each save (off by default): the probe hears it.
mkdir -p "$XDG_CONFIG_HOME/Tessaroon"
printf '[notice]\nsave=true\n' > "$XDG_CONFIG_HOME/Tessaroon/Tessaroon.conf"
mkdir -p "$HOME"
export QT_QPA_PLATFORM=wayland player game="$scratch/game" OUT here
dbus-run-session -- bash "$here/in_session.sh" < /dev/null 2> "$OUT/session.log"
bash "$here/keys.sh" < /dev/null
