# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs of the compositor's output, for the scripts of this folder (sourced; they
# set OUT and define fail).

# Photographs the compositor's output into $OUT/$1.png.
shot() {
  (cd "$OUT" && rm -f wayland-screenshot-*.png && weston-screenshooter > /dev/null 2>&1) || fail "no screenshot"
  mv "$OUT"/wayland-screenshot-*.png "$OUT/$1.png"
}
# How many pixels of screenshot $1 are within 6 % of the colour of picture $2 at (x, y).
matching() {
  local colour
  colour=$(convert "$2" -crop "1x1+$3+$4" -depth 8 -format '%[pixel:p{0,0}]' info:)
  convert "$OUT/$1.png" -alpha off -fuzz 6% -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -format '%[fx:round(mean*w*h)]' info:
}
# Takes screenshot $1 until it shows picture $2 (at least $5 pixels of its colour at $3,$4).
shows() {
  for _ in $(seq 50); do
    shot "$1"
    [ "$(matching "$1" "$2" "$3" "$4")" -gt "$5" ] && return 0
    sleep 0.2
  done
  fail "$1 does not show $(basename "$2") ($(matching "$1" "$2" "$3" "$4") pixels of its colour)"
}
