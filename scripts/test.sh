#!/usr/bin/env bash
# Installs what the game needs, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITRUN_WERROR=$werror >/dev/null
cmake --build build-test -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd build-test
ctest --output-on-failure -j"$(nproc)" --timeout 300
