#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside xvfb-run; see run.sh.
set -euo pipefail

game=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$game"' EXIT
cp -r "$demo"/. "$game"/
trace="$OUT/trace.log"
: > "$trace"

fail() { echo "real_window: FAIL: $*"; echo "--- trace"; cat "$trace"; exit 1; }

# Waits up to $2 tenths of a second for the trace to hold a line matching $1.
wait_trace() {
  for _ in $(seq "$2"); do grep -q -- "$1" "$trace" && return 0; sleep 0.1; done
  return 1
}

# Preferences of an earlier run (clipboard mode, a scale) must not change this one.
case "${XDG_CONFIG_HOME:-}" in *real_window_config) rm -f "$XDG_CONFIG_HOME/Tessaroon/Tessaroon.conf" ;; esac
# Each page's text on standard output, a line each, for a learner's own tool.
TESSAROON_TRACE="$trace" SDL_AUDIODRIVER=dummy "$player" --print-text "$game" > "$OUT/pages.txt" 2> "$OUT/player.log" &
pid=$!

wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --name '^Tessaroon$' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$wid" ]; then
  echo "--- display $DISPLAY, pointer: $(xdotool getmouselocation 2>&1)"
  echo "--- windows:"; xdotool search --name '.' getwindowname %@ 2>&1 | head -20 || true
  echo "--- windows of the player:"; xdotool search --pid "$pid" 2>&1 | head -5 || true
  echo "--- player output:"; cat "$OUT/player.log"
  fail "no window"
fi
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 662 ] || fail "window width $WIDTH, not 662"
menu=$((HEIGHT - 601))
[ "$menu" -gt 10 ] && [ "$menu" -lt 40 ] || fail "odd menu bar height $menu"
cx=$X; cy=$((Y + menu))   # the client area's origin on the screen
echo "window at $X,$Y ${WIDTH}x$HEIGHT, menu bar $menu px"
# The game's fixed frame: the window manager is told the window cannot be resized.
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q "minimum size: 662 by $HEIGHT" <<< "$hints" && grep -q "maximum size: 662 by $HEIGHT" <<< "$hints" ||
  fail "the window may be resized: $hints"

shot() { import -window root "$OUT/$1.png"; }

# The colour at client point (x, y) of a screenshot, as "r g b".
pixel() {
  convert "$OUT/$1.png" -crop "1x1+$((cx + $2))+$((cy + $3))" -depth 8 txt:- | tail -1 |
    sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d\n", $1, $2, $3}'
}
# The colour at (x, y) of one of the game's pictures.
picture_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -1 |
    sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d\n", $1, $2, $3}'
}
close_to() {  # close_to "r g b" "r g b"
  read -r a b c <<< "$1"; read -r d e f <<< "$2"
  [ $(( (a-d)*(a-d) < 900 && (b-e)*(b-e) < 900 && (c-f)*(c-f) < 900 )) = 1 ]
}
# Whether the picture area shows the given picture, at a few points.
shows_picture() {
  local name=$1 file=$2
  for p in "40 40" "600 60" "320 440" "100 300"; do
    read -r x y <<< "$p"
    want=$(picture_pixel "$file" "$x" "$y")
    got=$(pixel "$name" $((10 + x)) $((10 + y)))
    close_to "$want" "$got" || { why="picture area at $x,$y is $got, $(basename "$file") has $want"; return 1; }
  done
}
# Takes screenshot $1 until the check "$2 ..." holds, for up to fifteen seconds: the window
# paints on its own time, more slowly on a loaded machine.
eventually() {
  local name=$1; shift
  for _ in $(seq 75); do
    shot "$name"
    "$@" && return 0
    sleep 0.2
  done
  fail "$name: ${why:-$*}"
}
has_red_text() {  # name x y w h minimum
  local n; n=$(red_pixels "$1" "$2" "$3" "$4" "$5")
  [ "$n" -gt "$6" ] || { why="only $n red pixels in $4x$5+$2+$3"; return 1; }
}
no_red_text() {  # name x y w h
  local n; n=$(red_pixels "$1" "$2" "$3" "$4" "$5")
  [ "$n" -eq 0 ] || { why="$n red pixels in $4x$5+$2+$3, none expected"; return 1; }
}
shows_button() {  # name file x y (client point of the button's pixel 105,13)
  local want got
  want=$(picture_pixel "$2" 105 13)
  got=$(pixel "$1" "$3" "$4")
  close_to "$want" "$got" || { why="button shows $got, $(basename "$2") has $want"; return 1; }
}
# Counts the red text pixels of a client rectangle.
red_pixels() {
  convert "$OUT/$1.png" -crop "$4x$5+$((cx + $2))+$((cy + $3))" -fx 'r>0.75&&g<0.25&&b<0.25' \
    -format '%[fx:round(mean*w*h)]' info:
}
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; }
lines() { wc -l < "$trace"; }

# Title screen: the title theme starts at the third tick.
wait_trace 'mci Play MIDI1 from 0 notify' 80 || fail "the title screen never came"
eventually 1-title shows_picture 1-title "$game/data/題名.jpg"
eventually 1-title shows_button 1-title "$game/data/NewGame.bmp" $((10 + 304 + 105)) $((10 + 256 + 13))
eventually 1-title has_red_text 1-title 8 496 645 105 50
# The title follows 56 ideographic spaces of 24 px, 26 to a line: the third line (26 px
# each), four cells in.
eventually 1-title has_red_text 1-title $((8 + 96)) $((496 + 52)) 200 26 50
eventually 1-title no_red_text 1-title 8 496 645 52
eventually 1-title no_red_text 1-title 8 $((496 + 52)) 94 26

# New game: the first page shows picture 1 and red text.
click $((10 + 304 + 100)) $((10 + 256 + 13))
wait_trace 'movie stop' 100 || fail "the story did not start"
eventually 2-story shows_picture 2-story "$game/data/001.jpg"
eventually 2-story has_red_text 2-story 8 496 590 105 200
# C: the page's text goes to the clipboard, as the pipe has it but for its line ends.
xdotool key c
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
for _ in $(seq 50); do [ -n "$(clipboard)" ] && break; sleep 0.1; done
[ "$(clipboard | tr -d '\n')" = "$(tail -1 "$OUT/pages.txt")" ] ||
  fail "the clipboard holds '$(clipboard)', the page printed was '$(tail -1 "$OUT/pages.txt")'"

# Page on until the first choice beeps; a click during a transition does nothing, so
# each click waits for the reading to move before the next.
for _ in $(seq 40); do
  grep -q '^beep' "$trace" && break
  before=$(lines)
  click 616 568
  for _ in $(seq 15); do [ "$(lines)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(lines)" -gt "$before" ] || sleep 0.5
done
grep -q '^beep' "$trace" || fail "the first choice never came"
eventually 3-choice shows_picture 3-choice "$game/data/006.jpg"
# The text window is hidden: both captions show in red, with their buttons.
eventually 3-choice has_red_text 3-choice 16 504 593 41 100
eventually 3-choice has_red_text 3-choice 16 552 593 41 100
captions=$(iconv -f CP932 -t UTF-8 "$game/datafile" | tr -d '\r' | awk 'p && ++n % 2 == 0 && n <= 4 {print} $0 == ".s" && !p {p = 1}')
[ "$(clipboard)" = "$captions" ] || fail "at the choice the clipboard holds '$(clipboard)', not the captions '$captions'"

# The second choice ("Skip") goes on along the shore: picture 7.
click 648 568
wait_trace 'se\\nami.wav' 100 || fail "choosing did not read on"
eventually 4-after-choice shows_picture 4-after-choice "$game/data/007.jpg"

# Page Up steps back to the choice, shown at once as it was; choosing again reads on.
xdotool key Prior
eventually 4b-stepped-back shows_picture 4b-stepped-back "$game/data/006.jpg"
eventually 4b-stepped-back has_red_text 4b-stepped-back 16 552 593 41 100
click 648 568
eventually 4c-chosen-again shows_picture 4c-chosen-again "$game/data/007.jpg"

# How many pixels of the movie's corner differ between screenshots $1 and $2.
corner_change() {
  convert "$OUT/$1.png" "$OUT/$2.png" -crop "300x220+$((cx + 10))+$((cy + 10))" +repage miff:- |
    compare -metric AE -fuzz 8% - null: 2>&1 | cut -d' ' -f1
}
# Takes screenshots $1-1, $1-2 ... until the corner moves between two of them; $i is
# the number of the last one.
movie_moves() {
  for i in $(seq 10); do
    shot "$1-$i"
    if [ "$i" -gt 1 ] && [ "$(corner_change "$1-$((i - 1))" "$1-$i")" -gt 300 ]; then return 0; fi
    sleep 0.3
  done
  return 1
}

# The next page plays a movie at the top-left corner of the picture area, at its own
# size: it moves there while the picture around it stays.
click 616 568
wait_trace '^movie Play$' 100 || fail "the movie did not start"
movie_moves 5-movie || fail "nothing moves in the picture area's corner while the movie plays"
want=$(picture_pixel "$game/data/007.jpg" 600 400)
got=$(pixel "5-movie-$i" 610 410)
close_to "$want" "$got" || fail "outside the movie the picture area shows $got, not picture 7's $want"

# Quit from the menu: "システム", then its last item "おわり".
xdotool mousemove $((X + 25)) $((Y + menu / 2)) click 1
sleep 0.5
shot 6-menu
xdotool key Up Return
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the player did not quit from the menu"
wait "$pid" || fail "the player exited with an error"
tail -1 "$trace" | grep -q '^end$' || fail "the trace does not end with the program's end"
grep -q '^mci Close MIDI1' "$trace" || fail "quitting did not close the music"
# Every page read is one line of the story's text, each choice one line of its two
# captions (a tab between them), and nothing else was printed.
story=$(iconv -f CP932 -t UTF-8 "$game/datafile" | tr -d '\r' | grep -v '^\.' | tr -d '\n')
[ "$(wc -l < "$OUT/pages.txt")" -ge 5 ] || fail "only $(wc -l < "$OUT/pages.txt") pages printed"
grep -q $'\t' "$OUT/pages.txt" || fail "no choice printed"
while IFS= read -r line; do
  IFS=$'\t' read -r -a parts <<< "$line"
  [ "${#parts[@]}" -le 2 ] || fail "printed '$line', more than a choice's two captions"
  for part in "${parts[@]}"; do
    [ -n "$part" ] && [[ "$story" == *"$part"* ]] || fail "printed '$line', which is no page of the story"
  done
done < "$OUT/pages.txt"
# The pages read are kept for the player, not beside the game.
compgen -G "$XDG_DATA_HOME/tessaroon/records/*/readtext.dat" > /dev/null || fail "no record of the text read"
[ -z "$(find "$game" -newer "$trace" -name 'read*')" ] || fail "something of the reading history went into the game folder"

# The extras rooms of a cleared game: pictures 1 to 3 seen, every room unlocked.
printf '4\r\n1\r\n1\r\n1\r\n1\r\n' > "$game/endlist.dat"
{ printf '40\r\n'; for n in $(seq 40); do
    if [ "$n" -le 3 ]; then printf '#TRUE#\r\n'; else printf '#FALSE#\r\n'; fi; done; } > "$game/cgmode.dat"
: > "$trace"
TESSAROON_TRACE="$trace" SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player-rooms.log" 2>&1 &
pid=$!
wait_trace 'mci Play MIDI1 from 0 notify' 80 || fail "rooms: the title screen never came"
eventually 6-title-unlocked shows_button 6-title-unlocked "$game/data/cgagain.bmp" $((10 + 304 + 105)) $((10 + 304 + 13))

# Whether gallery cell (column, row) shows the given thumbnail, at a few points.
shows_cell() {  # name file column row
  for p in "20 20" "140 30" "80 100"; do
    read -r x y <<< "$p"
    want=$(picture_pixel "$2" "$x" "$y")
    got=$(pixel "$1" $((10 + 160 * $3 + x)) $((10 + 120 * $4 + y)))
    close_to "$want" "$got" || { why="cell $3,$4 at $x,$y is $got, $(basename "$2") has $want"; return 1; }
  done
}
click $((10 + 304 + 100)) $((10 + 304 + 13))
eventually 7-gallery shows_cell 7-gallery "$game/data/smallsize/001.jpg" 0 0
eventually 7-gallery shows_cell 7-gallery "$game/data/smallsize/003.jpg" 2 0
eventually 7-gallery shows_cell 7-gallery "$game/data/smallsize/nothing.jpg" 3 0
# Page 3 holds pictures 33 to 48, none seen yet.
click 384 544; sleep 0.3; click 384 544
eventually 8-gallery-page3 shows_cell 8-gallery-page3 "$game/data/smallsize/nothing.jpg" 0 0
click 256 544; sleep 0.3; click 256 544
eventually 9-gallery-page1 shows_cell 9-gallery-page1 "$game/data/smallsize/002.jpg" 1 0
# Picture 2 full size, then back to the grid and back to the title.
click $((10 + 160 + 80)) $((10 + 60))
eventually 10-full-view shows_picture 10-full-view "$game/data/002.jpg"
click 320 544
eventually 11-grid-again shows_cell 11-grid-again "$game/data/smallsize/002.jpg" 1 0
click 320 544
eventually 12-title-again shows_picture 12-title-again "$game/data/題名.jpg"
# The later notice: its 61 ideographic spaces leave the third line empty and put the
# signature on the fourth, 13 cells in.
eventually 12-title-again has_red_text 12-title-again 8 496 645 52 200
eventually 12-title-again no_red_text 12-title-again 8 $((496 + 52)) 645 26
eventually 12-title-again has_red_text 12-title-again $((8 + 312)) $((496 + 78)) 150 23 30
eventually 12-title-again no_red_text 12-title-again 8 $((496 + 78)) 310 23

# Music room: the second title plays; back restarts the title theme.
click $((10 + 304 + 100)) $((10 + 352 + 13))
eventually 13-music-room has_red_text 13-music-room 8 496 280 40 20
click 465 544; sleep 0.3; click 416 544
wait_trace 'midi\\asa.mid' 100 || fail "the music room did not play its second title"
click 320 544
eventually 14-title-again shows_picture 14-title-again "$game/data/題名.jpg"

# Movie room: Play sends the movie to the picture area.
click $((10 + 304 + 100)) $((10 + 376 + 13))
sleep 0.5
click 416 544
wait_trace 'avi\\gull.AVI' 100 || fail "the movie room did not load its first movie"
movie_moves 15-movie-room || fail "nothing moves in the picture area's corner in the movie room"
click 320 544
eventually 16-title-again shows_picture 16-title-again "$game/data/題名.jpg"
grep -A1 '^movie Stop$' "$trace" | grep -q '^movie Close$' || fail "back from the movie room did not stop and close the movie"

# Scene room: the first scene replays on the story screen with its first picture.
click $((10 + 304 + 100)) $((10 + 328 + 13))
sleep 0.5
click 416 544
eventually 17-scene-replay shows_picture 17-scene-replay "$game/data/001.jpg"
eventually 17-scene-replay has_red_text 17-scene-replay 8 496 590 105 200
kill -TERM "$pid"
wait "$pid" || true

# A logout or a kill must stop the player like any other program.
SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player2.log" 2>&1 &
pid=$!
for _ in $(seq 100); do xdotool search --name '^Tessaroon$' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the player ignored SIGTERM"; }

echo "real_window: 1 passed, 0 failed (screenshots in $OUT)"
