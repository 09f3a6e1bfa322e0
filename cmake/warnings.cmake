# The warning set every target of the project builds with, on g++ and clang.
# CI turns warnings into errors through CMAKE_COMPILE_WARNING_AS_ERROR.
function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
