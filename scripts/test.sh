#!/usr/bin/env bash
# Installs what the game needs, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# Includes and links point down the layers; checked before the long builds.
bash scripts/check-layers.sh

# Every loader of outside text under libFuzzer, briefly, seeded with the shipped data:
# a crash or a hang fails the run.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITRUN_FUZZ=ON -DORBITRUN_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_save fuzz_level fuzz_balance
seed() {
  local dir; dir=$(mktemp -d)
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/"; done
  echo "$dir"
}
for target in save level balance; do
  case $target in
    save) corpus=$(seed data/UserData/*.json) ;;
    level) corpus=$(seed data/Levels/*.json) ;;
    balance) corpus=$(seed data/JsonData/balance.json) ;;
  esac
  echo "fuzz_$target (20 s)"
  "build-fuzz/fuzz/fuzz_$target" -max_total_time=20 -timeout=10 -rss_limit_mb=2048 "$corpus" 2>&1 | tail -n 1
  rm -rf "$corpus"
done

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITRUN_WERROR=$werror >/dev/null
cmake --build build-test -j"$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd build-test
ctest --output-on-failure -j"$jobs" --timeout 300
