#!/usr/bin/env bash
# Installs what the game needs, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
# One line per step: wall seconds since the start and the CPU seconds of the finished steps.
# The CPU seconds are the shell's finished children's, so `times` runs in this shell, not in a
# command substitution's.
test_started=$(date +%s)
step_times=$(mktemp)
trap 'rm -f "$step_times"' EXIT
step() {
  times >"$step_times"
  local cpu
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$step_times")
  echo "== test.sh $(($(date +%s) - test_started)) s wall, ${cpu} s CPU: $*"
}
step "installing what the game needs"
bash scripts/deps.sh
jobs=$(nproc)

# Includes and links point down the layers, and the code is formatted: both checked, side by
# side, before the long builds.
step "checking the layers and the formatting"
bash scripts/check-layers.sh &
layers_pid=$!
format_status=0
bash scripts/check-format.sh || format_status=$?
layers_status=0
wait "$layers_pid" || layers_status=$?
if [ "$layers_status" -ne 0 ] || [ "$format_status" -ne 0 ]; then exit 1; fi

# Two trees: the plain one (GCC, warnings as errors on CI) for every test, and one instrumented
# clang tree that serves both the fuzz targets and the unit tests under the address and
# undefined-behaviour sanitizers, so the game's code is built instrumented once. The instrumented
# tree is optimised lightly so its build stays short; warnings are the plain build's business.
# The plain tree's debug information is line tables only: nothing the tests run reads more.
step "configuring both trees"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
CC=clang CXX=clang++ cmake -S . -B build-instrumented -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DORBITRUN_FUZZ=ON -DORBITRUN_SANITIZE=ON -DORBITRUN_DEVTOOLS=ON -DORBITRUN_WERROR=OFF >/dev/null &
instrumented_configure=$!
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DORBITRUN_DEVTOOLS=ON -DORBITRUN_WERROR=$werror >/dev/null
wait "$instrumented_configure"

# Both trees build at the same time from one pool of compile slots (make's jobserver on a pipe
# of tokens), so a core the one leaves idle goes to the other and together they run no more
# jobs than there are cores. Each make holds one slot of its own besides the tokens. (A tree made
# with another generator ignores the pool and runs its own number of jobs.)
jobserver=$(mktemp -u)
mkfifo "$jobserver"
exec 3<>"$jobserver"
rm -f "$jobserver"
printf "%$((jobs - 1))s" "" | tr ' ' '+' >&3
pooled_build() { MAKEFLAGS="-j$jobs --jobserver-auth=3,3" cmake --build "$@"; }

# Every loader of outside text under libFuzzer, briefly, seeded with the shipped data: each
# target runs what it loads through the code that uses it. A crash, a hang, a sanitizer report
# or an uncaught throw fails the run. Inputs may grow well past the seeds.
source fuzz/targets.sh
fuzz_seconds=${ORBITRUN_FUZZ_SECONDS:-10}
# The targets run side by side in the background, each for its own fuzz seconds on a core of its
# own; each one's status and last line are collected when all are done.
fuzz_all() {
  local fuzz_logs fuzz_pids=() target corpus status fuzz_failed=""
  fuzz_logs=$(mktemp -d)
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
  if [ -n "$fuzz_failed" ]; then return "$fuzz_failed"; fi
}

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
step "building both trees, then fuzzing and the sanitizer run beside the plain tests"
# The instrumented tree's build, fuzz runs and sanitizer run go to a log of their own, shown
# after the plain tree's, so the two do not interleave.
instrumented_log=$(mktemp)
(
  # The unit tests first: their sanitizer run is the longest of the tree's runs, so it starts as
  # soon as they are built, while the fuzz targets link beside it. The tree builds nothing its
  # runs do not use.
  pooled_build build-instrumented --target unit_tests
  echo "== test.sh $(($(date +%s) - test_started)) s wall: the instrumented unit tests are built"
  # The unit tests once more, in the instrumented tree the fuzz targets come from. Leak checking
  # is off: this run is about memory errors and undefined behaviour.
  sanitizer_log=$(mktemp)
  (
    cd build-instrumented
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j"$jobs" --timeout 600
  ) >"$sanitizer_log" 2>&1 &
  sanitizer_pid=$!
  fuzz_status=0
  if pooled_build build-instrumented --target fuzz_targets; then
    echo "== test.sh $(($(date +%s) - test_started)) s wall: the fuzz targets are built"
    fuzz_all || fuzz_status=$?
  else
    fuzz_status=1
  fi
  sanitizer_status=0
  wait "$sanitizer_pid" || sanitizer_status=$?
  echo "Unit tests under the address and undefined-behaviour sanitizers:"
  cat "$sanitizer_log"
  rm -f "$sanitizer_log"
  echo "== test.sh $(($(date +%s) - test_started)) s wall: the fuzz and sanitizer runs are done"
  if [ "$fuzz_status" -ne 0 ]; then exit "$fuzz_status"; fi
  exit "$sanitizer_status"
) >"$instrumented_log" 2>&1 &
instrumented_pid=$!

plain_status=0
pooled_build build-test || plain_status=$?
if [ "$plain_status" -eq 0 ]; then
  echo "== test.sh $(($(date +%s) - test_started)) s wall: the plain tree is built"
  (cd build-test && ctest --output-on-failure -j"$jobs" --timeout 300) || plain_status=$?
fi
instrumented_status=0
wait "$instrumented_pid" || instrumented_status=$?
exec 3>&-
cat "$instrumented_log"
rm -f "$instrumented_log"
step "done"
if [ "$plain_status" -ne 0 ]; then exit "$plain_status"; fi
exit "$instrumented_status"
