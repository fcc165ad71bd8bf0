#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, as many at once as there are
# cores (SKY_FUZZ_JOBS), and fails if any crashed.
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]     (default 30 s, every target)
# Seeds come from the shipped data (fuzz/make_seeds.py); inputs found are kept in
# build/fuzz/corpus between runs. A crash leaves its input in build/fuzz/crashes/: make it a
# regression input (fuzz/regressions/TARGET/) once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
build="${SKY_FUZZ_BUILD:-build/fuzz}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(prefs settings ads_settings scene anim play_script)
fi

rm -rf "$build/seeds"
python3 fuzz/make_seeds.py "$build/seeds"
mkdir -p "$build/crashes"
# One target: its log in $build/$t.log, its verdict in $build/$t.result.
fuzz_one() {
  local t="$1" corpus="$build/corpus/$1" log="$build/$1.log" rc=0
  local dict=() kept=()
  mkdir -p "$corpus"
  if [ -f "$build/seeds/$t.dict" ]; then dict=(-dict="$build/seeds/$t.dict"); fi
  if [ -d "fuzz/regressions/$t" ]; then kept=("fuzz/regressions/$t"); fi
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "${dict[@]}" \
    "$corpus" "$build/seeds/$t" "${kept[@]}" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$build/$t.result"
}

# Each target is one process: run as many side by side as there are cores.
parallel="${SKY_FUZZ_JOBS:-$(nproc)}"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

failed=0
for t in "${targets[@]}"; do
  log="$build/$t.log"
  rc="$(cat "$build/$t.result" 2>/dev/null || echo 1)"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  if [ "$rc" -ne 0 ]; then
    echo "fuzz $t: FAILED after $runs executions (see $log)"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -5 || true
    failed=1
  else
    echo "fuzz $t: $runs executions in ${seconds} s, no crash"
  fi
done
exit "$failed"
