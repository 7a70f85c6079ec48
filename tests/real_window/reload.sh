#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside run.sh's X server (run.sh PLAYER DEMO reload). A translator's save read
# again while the game runs: the built player on a copy of the demo game in its English
# translation, kept outside the game, with --print-text. The file is saved with every
# line changed: the page on screen is drawn again in it, and the next page is printed in
# it. Then it is saved malformed: a notice comes, and the game reads on in the last good
# translation.
set -euo pipefail
. "$(dirname "$0")/player_window.sh"

scratch=$(mktemp -d)
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
game="$scratch/game"
po="$scratch/po/en.po"
mkdir -p "$game" "$scratch/po" "$scratch/config" "$scratch/share"
cp -r "$demo"/. "$game"/
cp "$demo/translations/en.po" "$po"
trace="$OUT/trace.log"
: > "$trace"

fail() {
  echo "real_window_reload: FAIL: $*"
  echo "--- printed"; cat "$OUT/pages.txt"; echo "--- player"; cat "$OUT/player.log"
  exit 1
}
# Polls `$2 ...` every tenth of a second, up to $1 tenths.
within() {
  local n=$1; shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}
traced() { grep -q -- "$1" "$trace"; }
printed() { wc -l < "$OUT/pages.txt"; }
more_printed() { [ "$(printed)" -gt "$1" ]; }
# The player's visible windows: its own, and the notice's while one shows.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
notice_shown() { [ "$(windows)" -gt 1 ]; }
notice_gone() { [ "$(windows)" -eq 1 ]; }
shot() { import -window root "$OUT/$1.png"; }
# How many pixels of the text window differ between screenshots $1 and $2.
text_change() {
  convert "$OUT/$1.png" "$OUT/$2.png" -crop "645x105+$((cx + 8))+$((cy + 496))" +repage miff:- |
    compare -metric AE -fuzz 8% - null: 2>&1 | cut -d' ' -f1
}
redrawn() { shot "$2"; [ "$(text_change "$1" "$2")" -gt 200 ]; }
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; }
# Reads on one page and waits for it to be printed.
read_on() {
  local before; before=$(printed)
  click 616 568
  within 100 more_printed "$before" || fail "no page printed after a click"
}

# A home of its own: no translation or scale remembered from another run.
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share" TESSAROON_TRACE="$trace" \
  SDL_AUDIODRIVER=dummy "$player" --print-text --translation "$po" "$game" > "$OUT/pages.txt" 2> "$OUT/player.log" &
pid=$!
wid=$(player_window "$pid")
[ -n "$wid" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
cx=$X; cy=$((Y + HEIGHT - 601))   # the client area's origin on the screen

within 100 traced 'mci Play MIDI1 from 0 notify' || fail "the title screen never came"
click $((10 + 304 + 100)) $((10 + 256 + 13))
within 100 more_printed 0 || fail "the story did not start"
first=$(head -1 "$OUT/pages.txt")
[[ "$first" == "Morning light spilled"* ]] || fail "the first page was printed as '$first', not in English"
shot 1-first-page

# Saved as an editor saves (written beside it, renamed over it), every line changed.
sed -E 's/^msgstr "(.+)"$/msgstr "NEW \1"/' "$po" > "$po.saving" && mv "$po.saving" "$po"
within 100 redrawn 1-first-page 2-read-again || fail "the page on screen was not drawn again in the saved translation"
[ "$(printed)" -eq 1 ] || fail "reading the file again moved the story on"
read_on
second=$(tail -1 "$OUT/pages.txt")
[[ "$second" == "NEW "* ]] || fail "the page after the save was printed as '$second', not in the saved translation"

# Saved malformed (a string left open): one notice, and the text stays as it was.
within 100 notice_gone || fail "the notice of the first save never went"
{ cat "$po"; printf '\nmsgctxt "|1"\nmsgid "broken\n'; } > "$po.saving" && mv "$po.saving" "$po"
within 100 notice_shown || fail "no notice of the malformed file"
shot 3-malformed
kill -0 "$pid" 2>/dev/null || fail "the player ended on a malformed file"
read_on
third=$(tail -1 "$OUT/pages.txt")
[[ "$third" == "NEW "* ]] || fail "after the malformed save the page was printed as '$third', not in the last good translation"

kill -TERM "$pid"
wait "$pid" || true
pid=""
echo "real_window_reload: 1 passed, 0 failed (screenshots in $OUT)"
