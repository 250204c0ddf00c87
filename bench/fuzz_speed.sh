#!/usr/bin/env bash
# Prints each fuzz target's inputs a second, run as the test command runs it: the same seeds,
# flags and seconds, side by side. A figure, never a pass or a fail; not part of the test command.
#   bash bench/fuzz_speed.sh [BUILD_DIR] [TARGET...]
# BUILD_DIR is an instrumented tree (default build-instrumented, as scripts/test.sh makes it);
# ORBITRUN_FUZZ_SECONDS (default 10) and ORBITRUN_FUZZ_JOBS (default: every target at once).
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/targets.sh
build=${1:-build-instrumented}
shift || true
targets=${*:-$fuzz_targets}
seconds=${ORBITRUN_FUZZ_SECONDS:-10}
jobs=${ORBITRUN_FUZZ_JOBS:-$(wc -w <<<"$targets")}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
  local target=$1 corpus status=0
  corpus=$(fuzz_seed_corpus "$target")
  # shellcheck disable=SC2086
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" $fuzz_flags -print_final_stats=1 "$corpus" \
    >"$logs/$target.log" 2>&1 || status=$?
  # The longest input the run kept: how far inputs grew.
  find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1 >"$logs/$target.longest"
  rm -rf "$corpus"
  echo "$status" >"$logs/$target.status"
}

running=0
for target in $targets; do
  [ -x "$build/fuzz/fuzz_$target" ] || { echo "no $build/fuzz/fuzz_$target; build the fuzz_targets target" >&2; exit 1; }
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

printf '%-13s %9s %11s %14s %s\n' target "exec/s" inputs "longest kept" status
for target in $targets; do
  log=$logs/$target.log
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  printf '%-13s %9s %11s %14s %s\n' "$target" "${rate:-?}" "${units:-?}" "$(cat "$logs/$target.longest")" \
    "$(cat "$logs/$target.status")"
done
