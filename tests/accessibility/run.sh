#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built player as a screen reader sees it: on an X server and a session and
# accessibility bus of the test's own, a probe (the Python AT-SPI bindings, as Orca uses
# them) reads the window from outside the process: the names of the title's buttons,
# the text of a page after the advance button is pressed, the captions of a choice.
set -euo pipefail

player=$(realpath "$1")
demo=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
OUT=${OUT:-$(dirname "$player")/accessibility}
rm -rf "$OUT" && mkdir -p "$OUT"

for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "accessibility: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' || { echo "accessibility: python3-pyatspi is missing"; exit 1; }

scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$scratch/display" > "$OUT/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$OUT/xvfb.log"; echo "accessibility: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")" QT_QPA_PLATFORM=xcb
cp -r "$demo"/. "$scratch/game"/ 2>/dev/null || { mkdir -p "$scratch/game" && cp -r "$demo"/. "$scratch/game"/; }
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share"
# A reader who asked for a note on each save (off by default): the probe hears it.
mkdir -p "$XDG_CONFIG_HOME/Tessaroon"
printf '[notice]\nsave=true\n' > "$XDG_CONFIG_HOME/Tessaroon/Tessaroon.conf"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
export player game="$scratch/game" OUT here
# (Not exec: the X server is ended here once the session is over.)
dbus-run-session -- bash "$here/in_session.sh" < /dev/null 2> "$OUT/session.log"
