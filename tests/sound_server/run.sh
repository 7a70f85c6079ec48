#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound through a real sound server: a PulseAudio of the test's own with a null sink,
# reached as the player reaches a desktop's, through its own stream (no SDL driver named).
# First the built player: its stream is listed by the game's name and icon, and its title
# theme is heard on the sink's monitor. Then, on the same server, the media layer's tests
# (sound_server_test.cpp): the music against FluidSynth's own render, effects over it, a
# minute of the stream kept fed, the device's pauses in silence, a stream held up, a
# movie's sound; and on a second server, one that goes away. What the sink played is kept
# in $OUT.
set -euo pipefail
unset SDL_AUDIODRIVER

player=$(realpath "$1")
demo=$(realpath "$2")
tests=${3:+$(realpath "$3")}
OUT=${OUT:-$(dirname "$player")/sound_server}
rm -rf "$OUT" && mkdir -p "$OUT"
for tool in pulseaudio pactl parec /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "sound_server: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

scratch=$(mktemp -d)
pid=""
server=""
spare=""
trap 'kill $pid $server $spare 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "sound_server: FAIL: $*"; echo "--- server:"; tail -20 "$OUT/server.log"; echo "--- player:"; cat "$OUT/player.log"; exit 1; }

# The sink does not rewind. A stream that has run dry and gets data again makes a sink
# rewind what it has rendered ahead, to play the new data at once; what the monitor has
# already passed on cannot be taken back, and the recording then lacks the first
# milliseconds of the resumed sound. Without rewinds the monitor holds all of it.
cat > "$scratch/server.pa" <<PA
load-module module-native-protocol-unix socket=$scratch/native auth-anonymous=1
load-module module-null-sink sink_name=speakers rate=48000 norewinds=1
set-default-sink speakers
PA
HOME="$scratch" XDG_RUNTIME_DIR="$scratch" pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$scratch/server.pa" \
  --disable-shm=yes --log-target=stderr --log-level=debug --log-time=1 > "$OUT/server.log" 2>&1 &
server=$!
export PULSE_SERVER="unix:$scratch/native"
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
pactl info > /dev/null 2>&1 || fail "the sound server did not start"

mkdir -p "$scratch/game" && cp -r "$demo"/. "$scratch/game"/
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share" QT_QPA_PLATFORM=offscreen \
  "$player" "$scratch/game" > "$OUT/player.log" 2>&1 &
pid=$!

# The title theme starts at the third second: the stream, by the game's name.
for _ in $(seq 100); do pactl list sink-inputs | grep -q 'application.name = "Tessaroon"' && break; sleep 0.1; done
pactl list sink-inputs > "$OUT/sink-inputs.txt"
grep -q 'application.name = "Tessaroon"' "$OUT/sink-inputs.txt" || fail "no stream named Tessaroon: $(cat "$OUT/sink-inputs.txt")"
grep -q 'media.name = "Tessaroon"' "$OUT/sink-inputs.txt" || fail "the stream itself is not named Tessaroon"
# (the player's own stream, not SDL's: the mixer shows the game's icon beside it)
grep -q 'application.icon_name = "org.tessaroon.Tessaroon"' "$OUT/sink-inputs.txt" || fail "the stream has not the game's icon"

# Four seconds of what the sink plays, read in short blocks (a reader that asks for no
# latency gets the server's longest, two seconds, and may be handed nothing in four).
timeout 4 parec -d speakers.monitor --latency-msec=20 --file-format=wav "$OUT/monitor.wav" || true
peak=$(/usr/bin/python3 - "$OUT/monitor.wav" <<'PY'
import array, sys, wave
w = wave.open(sys.argv[1])
samples = array.array('h', w.readframes(w.getnframes()))
print(max((abs(s) for s in samples), default=0))
PY
)
[ "$peak" -gt 1000 ] || fail "the sink's monitor is silent (peak $peak)"
kill -0 "$pid" || fail "the player is gone"
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "sound_server: the player's stream named Tessaroon, its title theme at peak $peak on the sink"

# A second server, for the test that takes it away from under the player.
mkdir -p "$scratch/spare"
cat > "$scratch/spare/server.pa" <<PA
load-module module-native-protocol-unix socket=$scratch/spare/native auth-anonymous=1
load-module module-null-sink sink_name=spare
PA
HOME="$scratch/spare" XDG_RUNTIME_DIR="$scratch/spare" pulseaudio --daemonize=no --exit-idle-time=-1 -n \
  -F "$scratch/spare/server.pa" --disable-shm=yes > "$OUT/spare-server.log" 2>&1 &
spare=$!
for _ in $(seq 100); do PULSE_SERVER="unix:$scratch/spare/native" pactl info > /dev/null 2>&1 && break; sleep 0.1; done
export SPARE_PULSE_SERVER="unix:$scratch/spare/native" SPARE_SERVER_PID=$spare

# (a sanitizer's build runs only the tests that measure no time: SOUND_SERVER_FILTER)
SOUND_SERVER_LOG="$OUT/server.log" SOUND_SERVER_OUT="$OUT" QT_QPA_PLATFORM=offscreen \
  "$tests" --gtest_filter="${SOUND_SERVER_FILTER:-*}" 2>&1 | tee "$OUT/tests.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the media layer's tests on the server failed"
