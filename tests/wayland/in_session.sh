#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside the test's own session bus, on its own compositor; see run.sh.
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$OUT/bus.log" 2>&1 &
bus=$!
pid=""
trap 'kill "$pid" 2>/dev/null || true; pkill -P "$bus" 2>/dev/null || true; kill "$bus" 2>/dev/null || true' EXIT

fail() { echo "wayland: FAIL: $*"; echo "--- player output:"; cat "$OUT/player.log"; exit 1; }
. "$here/shots.sh"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player.log" 2>&1 &
pid=$!
shows 1-title "$game/data/題名.jpg" 320 60 20000
[ "$(grep -ci 'wayland' "$OUT/player.log" || true)" = 0 ] || fail "the player complained: $(cat "$OUT/player.log")"
# Title buttons, a page, the next pages and the first choice, pressed over AT-SPI.
/usr/bin/python3 "$here/../accessibility/probe.py" "$game/datafile" || fail "the probe failed"
shows 2-choice "$game/data/006.jpg" 320 60 20000
kill "$pid"
wait "$pid" 2>/dev/null || true

# The extras of a cleared game, pictures 1 to 3 seen: the gallery's grid, a picture full
# size, and a movie playing in the movie room.
printf '4\r\n1\r\n1\r\n1\r\n1\r\n' > "$game/endlist.dat"
{ printf '40\r\n'; for n in $(seq 40); do
    if [ "$n" -le 3 ]; then printf '#TRUE#\r\n'; else printf '#FALSE#\r\n'; fi; done; } > "$game/cgmode.dat"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player-rooms.log" 2>&1 &
pid=$!
press() { /usr/bin/python3 "$here/press.py" "$1" || fail "could not press $1"; }
press CGモード
shows 3-gallery "$game/data/smallsize/002.jpg" 80 60 2000
press "CG 2"
shows 4-full-view "$game/data/002.jpg" 320 240 20000
press 戻る
press 戻る
shows 5-title-again "$game/data/題名.jpg" 320 60 20000
press ムービー鑑賞
press 再生
# A movie moves: two photographs a moment apart differ.
shot 6-movie-1
for i in $(seq 2 20); do
  sleep 0.3
  shot "6-movie-$i"
  changed=$(compare -metric AE -fuzz 8% "$OUT/6-movie-1.png" "$OUT/6-movie-$i.png" null: 2>&1 | cut -d' ' -f1 || true)
  [ "${changed%.*}" -gt 2000 ] 2>/dev/null && break
done
[ "${changed%.*}" -gt 2000 ] 2>/dev/null || fail "nothing moves while the movie room plays ($changed pixels changed)"
kill -0 "$pid" || fail "the player is gone"
echo "wayland: 1 passed, 0 failed (screenshots in $OUT)"
