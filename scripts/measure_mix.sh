#!/usr/bin/env bash
# Records what a player hears through the real mixer (SDL's disk audio driver, in a window
# under Xvfb) on a morning and a night, and reports the peaks and full-scale samples of each.
#
#   scripts/measure_mix.sh [BUILD_DIR]   # default build/release; writes into a temp folder
#
# Day 1: in a parked car, pulling away hard, then the level won (the jingle over the music,
# the engine and the city). Day 10: a walk in the night, then the level won.
# Needs xvfb-run, sox and python3.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$ROOT/build/release}/app/skypatrol
[ -x "$BIN" ] || { echo "measure_mix: no game at $BIN (build it first)" >&2; exit 1; }
for tool in xvfb-run sox python3; do
    command -v "$tool" >/dev/null || { echo "measure_mix: $tool is missing" >&2; exit 1; }
done
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# Day 1: the first part of the drive (to the seat), then full throttle and the win.
sed -n '1,/^expect active PlayerCamera == false$/p' "$ROOT/tests/e2e/drive_car.play" | grep -v '^expect' > "$T/day1.play"
cat >> "$T/day1.play" <<'PLAY'
axis Vertical 1
frames 90
axis Vertical 0
wait 1
call GameOverScript.LevelComplete
wait 4
quit
PLAY
cat > "$T/day10.play" <<'PLAY'
wait 4.5
tap return
frames 2
axis Vertical 1
wait 3
axis Vertical 0
wait 3
call GameOverScript.LevelComplete
wait 4
quit
PLAY

for day in 1 10; do
    raw="$T/day$day.raw"
    xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
        "$BIN" --root "$ROOT" --data-dir "$T/data$day" --level "$day" --script "$T/day$day.play" >"$T/day$day.log" 2>&1 ||
        { echo "measure_mix: day $day did not play through:" >&2; tail -5 "$T/day$day.log" >&2; exit 1; }
    python3 - "$raw" "$day" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
n = len(data) // 2
s = struct.unpack("<%dh" % n, data[: n * 2])  # 16-bit stereo at 44.1 kHz, as the mixer opens it
peak = max((abs(v) for v in s), default=0)
full = sum(1 for v in s if abs(v) >= 32767)
near = sum(1 for v in s if abs(v) >= 32440)
rms = math.sqrt(sum(v * v for v in s) / max(n, 1))
print("day %s: %.1f s recorded, peak %.2f dBFS (%d), RMS %.1f dBFS, full-scale samples %d, within 1%% of full scale %d"
      % (sys.argv[2], n / 2 / 44100, 20 * math.log10(max(peak, 1) / 32768), peak,
         20 * math.log10(max(rms, 1) / 32768), full, near))
PY
done
