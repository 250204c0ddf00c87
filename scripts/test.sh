#!/usr/bin/env bash
# Installs what the game needs, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# Includes and links point down the layers; checked before the long builds.
bash scripts/check-layers.sh
bash scripts/check-format.sh

# One instrumented clang tree serves both the fuzz targets and the unit tests under the address
# and undefined-behaviour sanitizers, so the game's code is built instrumented once. Optimised
# lightly so the build stays short. Warnings are the plain build's business.
CC=clang CXX=clang++ cmake -S . -B build-instrumented -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DORBITRUN_FUZZ=ON -DORBITRUN_SANITIZE=ON -DORBITRUN_DEVTOOLS=ON -DORBITRUN_WERROR=OFF >/dev/null

# Every loader of outside text under libFuzzer, briefly, seeded with the shipped data: each
# target runs what it loads through the code that uses it. A crash, a hang, a sanitizer report
# or an uncaught throw fails the run. Inputs may grow well past the seeds.
source fuzz/targets.sh
fuzz_seconds=${ORBITRUN_FUZZ_SECONDS:-10}
# The fuzz targets and the unit tests of the instrumented tree in one build, side by side; the
# tree builds nothing its runs do not use.
cmake --build build-instrumented -j"$jobs" --target instrumented_runs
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
if [ -n "$fuzz_failed" ]; then exit "$fuzz_failed"; fi

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITRUN_DEVTOOLS=ON -DORBITRUN_WERROR=$werror >/dev/null
cmake --build build-test -j"$jobs"

# The unit tests once more, in the instrumented tree the fuzz targets came from, side by side with
# the plain tree's tests (whose whole-game runs leave most cores idle). Leak checking is off: this
# run is about memory errors and undefined behaviour.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
sanitizer_log=$(mktemp)
(
  cd build-instrumented
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs" --timeout 600 >"$sanitizer_log" 2>&1
) &
sanitizer_pid=$!
plain_status=0
(cd build-test && ctest --output-on-failure -j"$jobs" --timeout 300) || plain_status=$?
sanitizer_status=0
wait "$sanitizer_pid" || sanitizer_status=$?
echo "Unit tests under the address and undefined-behaviour sanitizers:"
cat "$sanitizer_log"
rm -f "$sanitizer_log"
if [ "$plain_status" -ne 0 ]; then exit "$plain_status"; fi
exit "$sanitizer_status"
