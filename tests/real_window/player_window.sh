# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the real-window scripts. The id of the player's window once it is on screen
# (up to 30 s): player process $1; nothing when it never came or the player ended first.
player_window() {
  local wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --pid "$1" --name '^Tessaroon$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  echo "$wid"
}
