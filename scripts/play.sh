#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORBITRUN_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target orbitrun
exec ./build/app/orbitrun
