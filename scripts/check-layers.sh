#!/usr/bin/env bash
# Fails when a game folder includes, or its CMake library links, a folder above it. The order:
#   engine <- core <- services <- level <- worldmap <- tutorial <- devtools, leveleditor <- app
# devtools and leveleditor stand side by side and use neither each other. A lower layer calls a
# higher one only through a hook of its own layer that app/ fills.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may use besides itself.
declare -A allowed=(
  [engine]=""
  [core]="engine"
  [services]="engine core"
  [level]="engine core services"
  [worldmap]="engine core services level"
  [tutorial]="engine core services level worldmap"
  [devtools]="engine core services level worldmap tutorial"
  [leveleditor]="engine core services level worldmap tutorial"
  [app]="engine core services level worldmap tutorial devtools leveleditor"
  [stats]="engine"
)
# CMake target names of the folders.
declare -A target=([app]=orbitrun_app [stats]=orbitrun_stats)

may_use() { # may_use FROM TO
  [ "$1" = "$2" ] && return 0
  local l
  for l in ${allowed[$1]}; do [ "$l" = "$2" ] && return 0; done
  return 1
}

include_pattern='#[[:space:]]*include[[:space:]]*"([^/"]+)/'
failures=0
for from in "${!allowed[@]}"; do
  [ -d "$from" ] || continue
  # Every quoted include of a layer folder, as file:line:folder.
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    # Matched in the shell: a sed per include made this check take half a minute.
    [[ $rest =~ $include_pattern ]] || continue
    to=${BASH_REMATCH[1]}
    [ -n "${allowed[$to]+x}" ] || continue
    if ! may_use "$from" "$to"; then
      echo "layer: $file:$line: $from includes $to, a layer above it" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$from" \
             --include='*.hpp' --include='*.cpp' --include='*.h' --include='*.inl' || true)

  # The libraries the folder's CMake library links.
  name=${target[$from]:-$from}
  deps=$(find "$from" -name CMakeLists.txt -o -name "*.cmake" | xargs cat 2>/dev/null | tr '\n' ' ' |
         grep -oE "(orbitrun_library\($name [^)]*DEPS [^)]*\)|target_link_libraries\($name [^)]*\))" |
         sed -E 's/.*(DEPS|PUBLIC|PRIVATE|INTERFACE) //; s/\)$//' || true)
  for dep in $deps; do
    for layer in "${!allowed[@]}"; do
      if [ "$dep" = "${target[$layer]:-$layer}" ] && ! may_use "$from" "$layer"; then
        echo "layer: $from/CMakeLists.txt: $name links $dep, a layer above it" >&2
        failures=$((failures + 1))
      fi
    done
  done
done

if [ "$failures" -gt 0 ]; then
  echo "layer check: $failures crossing(s) the wrong way" >&2
  exit 1
fi
echo "layer check: every include and link points down"
