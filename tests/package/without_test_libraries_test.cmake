# The README's first command on a machine with neither GoogleTest nor
# Google Benchmark, as CMake is told to find neither
# (CMAKE_DISABLE_FIND_PACKAGE_<name>): the default preset configures, in a
# folder of its own, saying that the tests and the benchmark program are
# left out and which Debian package brings each in; it builds both programs,
# which write the listing, and the tools, and installs the programs and the
# package; no test and no benchmark program is made.
#
#   cmake -DSOURCE=<project source> -DWORK=<folder> -DCXX=<compiler>
#         -P without_test_libraries_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../support/listing.cmake")

file(REMOVE_RECURSE "${WORK}")
set(build "${WORK}/build")
execute_process(COMMAND ${CMAKE_COMMAND} --preset default -B "${build}" "-DCMAKE_CXX_COMPILER=${CXX}"
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
                WORKING_DIRECTORY "${SOURCE}" OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the default preset without GoogleTest and Google Benchmark did not configure:\n${log}")
endif()
# CMake wraps a warning's lines: the words are compared with the line ends
# and indents made blanks.
string(REGEX REPLACE "[ \t\r\n]+" " " said "${log}")
foreach(expected "GoogleTest is not installed: the tests are left out" "Debian's libgtest-dev brings them in"
                 "Google Benchmark is not installed: the benchmark program forms_bench is left out"
                 "Debian's libbenchmark-dev brings it in")
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the configuration does not say '${expected}':\n${log}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" OUTPUT_VARIABLE log ERROR_VARIABLE log
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the default preset without GoogleTest and Google Benchmark did not build:\n${log}")
endif()

read_expected_listing("${CMAKE_CURRENT_LIST_DIR}/../support/listing.hpp" listing)
foreach(program raw_form-run managed_form-run)
  execute_process(COMMAND "${build}/bin/${program}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL listing OR NOT err STREQUAL "")
    message(SEND_ERROR "${program} ended with '${status}' and wrote:\n${out}\nand on standard error:\n${err}\n"
                       "not status 0 and the listing of tests/support/listing.hpp alone:\n${listing}")
  endif()
endforeach()

# Nothing else left out: the tools are built and the install rules made.
if(NOT EXISTS "${build}/bin/forms_graph")
  message(SEND_ERROR "forms_graph, a tool that needs neither library, was not built")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install "${build}" --prefix "${WORK}/prefix"
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(GLOB_RECURSE config RELATIVE "${WORK}/prefix" "${WORK}/prefix/*/grammar_forms-config.cmake")
foreach(file bin/raw_form-run bin/managed_form-run ${config})
  if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/prefix/${file}")
    message(SEND_ERROR "cmake --install ended with '${status}' and did not install ${file}:\n${log}")
  endif()
endforeach()
if(NOT config)
  message(SEND_ERROR "cmake --install put no grammar_forms-config.cmake under ${WORK}/prefix:\n${log}")
endif()

# No test, no test program, no benchmark program.
file(GLOB_RECURSE made RELATIVE "${build}/bin" "${build}/bin/*")
list(FILTER made INCLUDE REGEX "_tests$|forms_bench|small_scope")
if(made OR EXISTS "${build}/CTestTestfile.cmake" OR EXISTS "${build}/tests/CTestTestfile.cmake")
  message(SEND_ERROR "without GoogleTest and Google Benchmark the build still made tests or benchmarks: ${made}")
endif()
