# Warning flags for the targets this project owns; third-party headers come in
# through imported targets and are treated as system headers.
function(quintavo_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QUINTAVO_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()
