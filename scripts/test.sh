#!/usr/bin/env bash
# Installs what the game needs, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# Includes and links point down the layers, and the code is formatted: both checked, side by
# side, before the long builds.
t=$SECONDS
bash scripts/check-layers.sh &
layers_pid=$!
format_status=0
bash scripts/check-format.sh || format_status=$?
layers_status=0
wait "$layers_pid" || layers_status=$?
if [ "$layers_status" -ne 0 ] || [ "$format_status" -ne 0 ]; then exit 1; fi
echo "layer and format checks: $((SECONDS - t)) s"

# Two chains run side by side: the plain tree (configure, build, its tests) and the instrumented
# tree (configure, build, the fuzz targets, the unit tests under the sanitizers). One after the
# other, each build's single-threaded stretches (configuring, the last links) and each test run's
# slowest tests left most cores idle. The plain chain runs at a lower priority, so the
# instrumented chain, the longer one, and the fuzz targets' seconds keep the cores they need.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
step_time() { echo "$1: $((SECONDS - $2)) s"; }

plain_log=$(mktemp)
(
  renice -n 10 -p "$BASHPID" >/dev/null 2>&1 || true
  t=$SECONDS
  werror=OFF
  if [ "${CI:-}" = "true" ]; then werror=ON; fi
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITRUN_DEVTOOLS=ON -DORBITRUN_WERROR=$werror >/dev/null
  cmake --build build-test -j"$jobs"
  step_time "plain build" "$t"
  t=$SECONDS
  cd build-test
  status=0
  ctest --output-on-failure -j"$jobs" --timeout 300 || status=$?
  step_time "plain tests" "$t"
  exit "$status"
) >"$plain_log" 2>&1 &
plain_pid=$!

# One instrumented clang tree serves both the fuzz targets and the unit tests under the address
# and undefined-behaviour sanitizers, so the game's code is built instrumented once. Optimised
# lightly so the build stays short. Warnings are the plain build's business.
t=$SECONDS
CC=clang CXX=clang++ cmake -S . -B build-instrumented -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DORBITRUN_FUZZ=ON -DORBITRUN_SANITIZE=ON -DORBITRUN_DEVTOOLS=ON -DORBITRUN_WERROR=OFF >/dev/null

# Every loader of outside text under libFuzzer, briefly, seeded with the shipped data: each
# target runs what it loads through the code that uses it. A crash, a hang, a sanitizer report
# or an uncaught throw fails the run. Inputs may grow well past the seeds.
source fuzz/targets.sh
fuzz_seconds=${ORBITRUN_FUZZ_SECONDS:-10}
# The fuzz targets and the unit tests of the instrumented tree in one build, side by side; the
# tree builds nothing its runs do not use.
instrumented_status=0
cmake --build build-instrumented -j"$jobs" --target instrumented_runs || instrumented_status=$?
step_time "instrumented build" "$t"
finish_plain() {
  local status=0
  wait "$plain_pid" || status=$?
  cat "$plain_log"
  rm -f "$plain_log"
  return "$status"
}
if [ "$instrumented_status" -ne 0 ]; then
  finish_plain || true
  exit "$instrumented_status"
fi
t=$SECONDS
# The targets run side by side in the background, each for its own fuzz seconds on a core of its
# own; each one's status and last line are collected when all are done.
fuzz_logs=$(mktemp -d)
fuzz_pids=()
for target in $fuzz_targets; do
  corpus=$(fuzz_seed_corpus "$target")
  (
    status=0
    # shellcheck disable=SC2086
    "build-instrumented/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" $fuzz_flags "$corpus" \
      >"$fuzz_logs/$target.log" 2>&1 || status=$?
    rm -rf "$corpus"
    echo "$status" >"$fuzz_logs/$target.status"
  ) &
  fuzz_pids+=($!)
done

wait "${fuzz_pids[@]}"
fuzz_failed=""
for target in $fuzz_targets; do
  status=$(cat "$fuzz_logs/$target.status" 2>/dev/null || echo 1)
  echo "fuzz_$target (${fuzz_seconds} s): $(tail -n 1 "$fuzz_logs/$target.log")"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$fuzz_logs/$target.log"
    echo "fuzz_$target failed"
    fuzz_failed="${fuzz_failed:-$status}"
  fi
done
rm -rf "$fuzz_logs"
step_time "fuzz targets" "$t"
if [ -n "$fuzz_failed" ]; then
  finish_plain || true
  exit "$fuzz_failed"
fi


# The unit tests once more, in the instrumented tree the fuzz targets came from. Leak checking is
# off: this run is about memory errors and undefined behaviour.
t=$SECONDS
sanitizer_log=$(mktemp)
sanitizer_status=0
(
  cd build-instrumented
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs" --timeout 600
) >"$sanitizer_log" 2>&1 || sanitizer_status=$?
sanitizer_time=$((SECONDS - t))
plain_status=0
finish_plain || plain_status=$?
echo "Unit tests under the address and undefined-behaviour sanitizers:"
cat "$sanitizer_log"
rm -f "$sanitizer_log"
echo "sanitizer tests: $sanitizer_time s"
echo "test command: $SECONDS s"
if [ "$plain_status" -ne 0 ]; then exit "$plain_status"; fi
exit "$sanitizer_status"
