#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside the test's own session bus; see orca.sh.
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$OUT/bus.log" 2>&1 &
bus=$!
speechd="" orca="" pid=""
stop() {
  for p in $pid $orca $speechd; do kill "$p" 2>/dev/null || true; done
  # (Orca is gone before the next test starts one: it runs only once per user.)
  for p in $pid $orca $speechd; do wait "$p" 2>/dev/null || true; done
  pkill -P "$bus" 2>/dev/null || true
  kill "$bus" 2>/dev/null || true
}
trap stop EXIT

# The speech service: its one output module writes each text it is to say as a line of
# said.txt, and each one cut off by the next as a line of stopped.txt.
conf="$OUT/speechd"
mkdir -p "$conf/modules" "$OUT/speechd-log"
echo default_driver=null > "$HOME/.libao"
cat > "$conf/speechd.conf" <<END
LogLevel 3
AudioOutputMethod "libao"
DefaultLanguage "ja"
AddModule "recorder" "$here/recording_voice.py" "recorder.conf"
DefaultModule recorder
END
: > "$conf/modules/recorder.conf"
export RECORDING_VOICE_SAID="$OUT/said.txt" RECORDING_VOICE_STOPPED="$OUT/stopped.txt"
export RECORDING_VOICE_BUSY="$OUT/voice-busy"
speech-dispatcher -s -C "$conf" -c unix_socket -S "$OUT/speechd.sock" -t 0 -L "$OUT/speechd-log" \
  -m /usr/lib/speech-dispatcher-modules > "$OUT/speechd.log" 2>&1 &
speechd=$!
for _ in $(seq 100); do [ -S "$OUT/speechd.sock" ] && break; sleep 0.1; done
export SPEECHD_ADDRESS="unix_socket:$OUT/speechd.sock"

# Orca with its default settings (the test's empty home has none of its own). It starts
# only while no other Orca of this user runs: one still ending is waited for.
for _ in $(seq 300); do pgrep -u "$(id -u)" -x orca > /dev/null || break; sleep 0.1; done
orca --debug-file="$OUT/orca-debug.txt" > "$OUT/orca.log" 2>&1 &
orca=$!
# The player comes once Orca listens, as on a reader's desktop.
for _ in $(seq 300); do grep -qx 'Screen reader on.' "$OUT/said.txt" 2>/dev/null && break; sleep 0.1; done
SDL_AUDIODRIVER=dummy "$player" "$game" > "$OUT/player.log" 2>&1 &
pid=$!
/usr/bin/python3 "$here/orca_reader.py" "$game/datafile" "$OUT/said.txt" || {
  echo "--- player output:"; cat "$OUT/player.log"; exit 1; }
