# Build speed: ccache when present, precompiled headers for the heavy third-party and standard
# headers every file of the game pulls in.

# ccache, unless the user chose a launcher. Precompiled headers need ccache told that the
# header's time stamps and macros may differ between builds; the same settings are passed to a
# ccache the user chose.
find_program(ORBITRUN_CCACHE ccache)
set(ORBITRUN_CCACHE_SLOPPINESS "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
if(ORBITRUN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${ORBITRUN_CCACHE_SLOPPINESS} ${ORBITRUN_CCACHE})
elseif(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${ORBITRUN_CCACHE_SLOPPINESS} ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

option(ORBITRUN_PCH "Precompile the heavy headers" ON)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND ORBITRUN_PCH)
  # ccache hashes the header's text rather than the binary header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-Xclang -fno-pch-timestamp)
  endif()
endif()

set(ORBITRUN_PCH_HEADERS
  <nlohmann/json.hpp>
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <string>
  <string_view> <utility> <vector>)

# orbitrun_pch(TARGET [REUSE_FROM OTHER] [EXTRA header...]): the target compiles its own
# precompiled header, or uses one of a target built with the same flags.
function(orbitrun_pch target)
  if(NOT ORBITRUN_PCH)
    return()
  endif()
  cmake_parse_arguments(P "" "REUSE_FROM" "EXTRA" ${ARGN})
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${ORBITRUN_PCH_HEADERS} ${P_EXTRA})
  endif()
endfunction()

# The test executables carry a lot of debug information; lld or gold link them several times
# faster than the default linker.
option(ORBITRUN_FAST_LINK "Link with lld or gold when one is installed" ON)
if(ORBITRUN_FAST_LINK)
  find_program(ORBITRUN_LLD ld.lld)
  find_program(ORBITRUN_GOLD ld.gold)
  if(ORBITRUN_LLD)
    add_link_options(-fuse-ld=lld)
  elseif(ORBITRUN_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# Unity builds: each target's sources are compiled in batches, so the heavy headers and the
# templates they bring are compiled once per batch rather than once per file. Helpers in
# anonymous namespaces must then have names of their own within their target; a source that
# cannot is kept out of the batches with SKIP_UNITY_BUILD_INCLUSION in its folder's list.
# `-DORBITRUN_UNITY_BATCH=0` puts a whole target in one batch, which lists every clash at once.
option(ORBITRUN_UNITY "Compile the sources of each target in batches" ON)
set(ORBITRUN_UNITY_BATCH 8 CACHE STRING "Sources per unity batch (0: the whole target in one)")
if(ORBITRUN_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORBITRUN_UNITY_BATCH})
endif()
