# Warnings for our own targets only; third-party headers come in as system includes.
function(orbitrun_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wsuggest-override)
  if(ORBITRUN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
