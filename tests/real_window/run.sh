#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built player in a real X window on a copy of the demo game, clicked as a player
# would: title screen, new game, page by page to the first choice, one choice, then quit
# from the menu. Screenshots are checked against the game's own pictures and kept in
# $OUT for a person to look at. A third argument names another script of this folder to
# run in the same way (reload: a translation read again while the game runs).
set -euo pipefail

player=$(realpath "$1")
demo=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
OUT=${OUT:-$(dirname "$player")/real_window}

for tool in Xvfb xdotool import convert xclip iconv; do
  command -v "$tool" >/dev/null || { echo "real_window: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

rm -rf "$OUT" && mkdir -p "$OUT"
# The server picks a free display itself (-displayfd): `xvfb-run -a` can pick the same
# number as another test's server starting at the same moment. Without -noreset the
# server resets when its last client leaves, and a program started in that moment
# cannot connect.
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$scratch/display" 2> "$OUT/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$OUT/xvfb.log"; echo "real_window: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")"
# The unit tests run on the offscreen platform; this one needs the real X window.
export QT_QPA_PLATFORM=xcb
export OUT player demo
bash "$here/${3:-scenario}.sh"
