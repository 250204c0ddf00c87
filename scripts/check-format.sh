#!/usr/bin/env bash
# Fails when a C++ file of ours differs from what clang-format makes of it, or holds a
# non-ASCII character in its code (outside strings, character literals and comments).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
# In batches on every core: one clang-format over the whole tree took most of this check's time.
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run --Werror \
  2>/tmp/orbitrun-format.log; then
  grep -m 20 "error:" /tmp/orbitrun-format.log || true
  echo "unformatted files: run clang-format -i on them (scripts/check-format.sh lists the first ones)"
  exit 1
fi
if ! python3 scripts/check-identifiers.py "${files[@]}"; then
  echo "non-ASCII characters in code: a name must be spelt in ASCII letters"
  exit 1
fi
echo "format: ${#files[@]} files clean"
