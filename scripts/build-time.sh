#!/usr/bin/env bash
# Builds the test tree twice from nothing, without ccache, and prints the wall and CPU times:
# once with the build's speed settings (unity batches, precompiled headers, the fast linker)
# and once with all of them off. Usage: scripts/build-time.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
export CCACHE_DISABLE=1

measure() { # measure NAME cmake-args...
  local name=$1 dir
  shift
  dir=$(mktemp -d)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITRUN_DEVTOOLS=ON "$@" >/dev/null
  /usr/bin/time -f "$name: wall %e s, user %U s, sys %S s" cmake --build "$dir" -j"$jobs" >/dev/null
  rm -rf "$dir"
}

measure "with the speed settings"
measure "without them" -DORBITRUN_UNITY=OFF -DORBITRUN_PCH=OFF -DORBITRUN_FAST_LINK=OFF
