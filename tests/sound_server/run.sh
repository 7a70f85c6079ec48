#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built player through a real sound server: a PulseAudio of the test's own with a
# null sink, reached through SDL's own driver for it. The player's stream is listed by
# the game's name, and its title theme is heard on the sink's monitor.
set -euo pipefail

player=$(realpath "$1")
demo=$(realpath "$2")
OUT=${OUT:-$(dirname "$player")/sound_server}
rm -rf "$OUT" && mkdir -p "$OUT"
for tool in pulseaudio pactl parec /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "sound_server: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

scratch=$(mktemp -d)
pid=""
server=""
trap 'kill $pid $server 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "sound_server: FAIL: $*"; echo "--- server:"; tail -20 "$OUT/server.log"; echo "--- player:"; cat "$OUT/player.log"; exit 1; }

cat > "$scratch/server.pa" <<PA
load-module module-native-protocol-unix socket=$scratch/native auth-anonymous=1
load-module module-null-sink sink_name=speakers rate=48000
set-default-sink speakers
PA
HOME="$scratch" XDG_RUNTIME_DIR="$scratch" pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$scratch/server.pa" \
  --disable-shm=yes --log-target=stderr > "$OUT/server.log" 2>&1 &
server=$!
export PULSE_SERVER="unix:$scratch/native"
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
pactl info > /dev/null 2>&1 || fail "the sound server did not start"

mkdir -p "$scratch/game" && cp -r "$demo"/. "$scratch/game"/
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share" QT_QPA_PLATFORM=offscreen \
  SDL_AUDIODRIVER=pulseaudio "$player" "$scratch/game" > "$OUT/player.log" 2>&1 &
pid=$!

# The title theme starts at the third second: the stream, by the game's name.
for _ in $(seq 100); do pactl list sink-inputs | grep -q 'application.name = "Tessaroon"' && break; sleep 0.1; done
pactl list sink-inputs > "$OUT/sink-inputs.txt"
grep -q 'application.name = "Tessaroon"' "$OUT/sink-inputs.txt" || fail "no stream named Tessaroon: $(cat "$OUT/sink-inputs.txt")"
grep -q 'media.name = "Tessaroon"' "$OUT/sink-inputs.txt" || fail "the stream itself is not named Tessaroon"

# Four seconds of what the sink plays.
timeout 4 parec -d speakers.monitor --file-format=wav "$OUT/monitor.wav" || true
peak=$(/usr/bin/python3 - "$OUT/monitor.wav" <<'PY'
import array, sys, wave
w = wave.open(sys.argv[1])
samples = array.array('h', w.readframes(w.getnframes()))
print(max((abs(s) for s in samples), default=0))
PY
)
[ "$peak" -gt 1000 ] || fail "the sink's monitor is silent (peak $peak)"
kill -0 "$pid" || fail "the player is gone"
echo "sound_server: 1 passed, 0 failed (the title theme at peak $peak on the sink)"
