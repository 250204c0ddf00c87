# Warnings for our own targets only; third-party headers come in as system includes.
function(orbitrun_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wsuggest-override)
  # In a unity batch every source but the batch file counts as a header to GCC, which then
  # warns about each anonymous-namespace type a test or a routine uses.
  if(ORBITRUN_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ORBITRUN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# orbitrun_include_root(TARGET SCOPE): gives TARGET an include root of its own in the build tree
# that holds only the current source folder, so "folder/..." includes resolve for it and for the
# libraries that link it, and an include of a library above it finds no file and fails to compile.
function(orbitrun_include_root target scope)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# orbitrun_library(NAME SOURCES ... DEPS ...): one library per folder; an empty folder becomes
# an interface library so the link graph stays the same while it fills up.
function(orbitrun_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    orbitrun_include_root(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    orbitrun_warnings(${name})
    # The game libraries share one set of flags, so they share core's precompiled header.
    if(name STREQUAL "core")
      orbitrun_pch(${name})
    else()
      orbitrun_pch(${name} REUSE_FROM core)
    endif()
  else()
    add_library(${name} INTERFACE)
    orbitrun_include_root(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()
