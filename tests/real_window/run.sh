#!/usr/bin/env bash
# The built player in a real X window on a copy of the demo game, clicked as a player
# would: title screen, new game, page by page to the first choice, one choice, then quit
# from the menu. Screenshots are checked against the game's own pictures and kept in
# $OUT for a person to look at.
set -euo pipefail

player=$(realpath "$1")
demo=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
OUT=${OUT:-$(dirname "$player")/real_window}

for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "real_window: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

rm -rf "$OUT" && mkdir -p "$OUT"
# The unit tests run on the offscreen platform; this one needs the real X window.
export QT_QPA_PLATFORM=xcb
export OUT player demo
exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$here/scenario.sh"
