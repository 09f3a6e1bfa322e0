# A separate CMake project configured and built by a test script with the
# compiler and flags of the build under test, as the script was given them
# (GENERATOR, CXX, CXX_FLAGS, LINKER_FLAGS), warnings as errors.
#
#   include(separate_project.cmake)
#   build_separate_project(<what> <source> <binary> [CONFIGURE_ONLY] [ARGS <cmake argument>...])
#
# Stops the script with the project's log, saying what failed: <what>
# "did not configure" or "did not build".
function(build_separate_project what source binary)
  cmake_parse_arguments(PARSE_ARGV 3 arg "CONFIGURE_ONLY" "" "ARGS")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${source}" -B "${binary}" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
            "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" ${arg_ARGS}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} did not configure:\n${log}")
  endif()
  if(arg_CONFIGURE_ONLY)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${binary}"
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} did not build:\n${log}")
  endif()
endfunction()
