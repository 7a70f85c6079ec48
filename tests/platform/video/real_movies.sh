#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real movies for the movie tests: the MS Video 1 and Cinepak pictures of a 1990s Windows
# game, from Debian's planetblupi-common, copied unchanged into AVI beside PCM sound, with
# that sound once more as raw 16-bit samples (NAME.pcm) and its channel count
# (NAME.channels) for the tests to compare with. Writes nothing when the package is not
# installed (the tests then skip).
set -euo pipefail
out=$1
source=/usr/share/planetblupi/movie
mkdir -p "$out"
[ -d "$source" ] || exit 0
for name in play101 history2 win129; do
  ffmpeg -v error -y -i "$source/$name.mkv" -c:v copy -c:a pcm_s16le "$out/$name.avi"
  ffmpeg -v error -y -i "$out/$name.avi" -f s16le "$out/$name.pcm"
  ffprobe -v error -select_streams a:0 -show_entries stream=channels -of csv=p=0 "$out/$name.avi" > "$out/$name.channels"
done
