#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time and fails on the first crash.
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
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  dict=()
  if [ -f "$build/seeds/$t.dict" ]; then dict=(-dict="$build/seeds/$t.dict"); fi
  log="$build/$t.log"
  rc=0
  kept=()
  if [ -d "fuzz/regressions/$t" ]; then kept=("fuzz/regressions/$t"); fi
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "${dict[@]}" \
    "$corpus" "$build/seeds/$t" "${kept[@]}" >"$log" 2>&1 || rc=$?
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
