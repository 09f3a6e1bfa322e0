# The project added to another with add_subdirectory (subproject/), as the
# top-level CMakeLists.txt promises: a parent's build makes the programs and
# their libraries alone, without the tests, the benchmark program or the
# tools; the programs build as C++20 although the parent asks for C++17,
# stay position-dependent although it asks for position-independent code,
# land in the project's own build folder, not in the parent's bin/, and
# write the listing.
#
#   cmake -DSOURCE=<project source> -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINKER_FLAGS=<flags>
#         -P subproject_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/support/listing.cmake")

file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/subproject" -B "${WORK}" -G "${GENERATOR}"
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DCMAKE_CXX_COMPILER=${CXX}"
          "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
          "-DGRAMMAR_FORMS_SOURCE=${SOURCE}"
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the parent project did not configure:\n${log}")
endif()

load_cache("${WORK}" READ_WITH_PREFIX cache_ GRAMMAR_FORMS_TESTS GRAMMAR_FORMS_BENCHMARKS)
foreach(option GRAMMAR_FORMS_TESTS GRAMMAR_FORMS_BENCHMARKS)
  if(cache_${option})
    message(SEND_ERROR "${option} is '${cache_${option}}' in a parent project, not OFF")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}"
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the parent project did not build:\n${log}")
endif()
# Built by default: the programs and the libraries they link, nothing else.
file(GLOB_RECURSE built RELATIVE "${WORK}/grammar_forms" "${WORK}/grammar_forms/*")
list(FILTER built EXCLUDE REGEX "(^|/)CMakeFiles/|(^|/)Makefile$|\\.cmake$")
list(SORT built)
set(expected managed_form/libmanaged_form.a managed_form/managed_form-run raw_form/libraw_form.a
    raw_form/raw_form-run runtime/libruntime.a)
if(NOT built STREQUAL expected)
  string(REPLACE ";" " " built "${built}")
  message(SEND_ERROR "a parent project's build made: ${built}")
endif()
if(EXISTS "${WORK}/bin")
  message(SEND_ERROR "the project wrote into the parent's bin/ folder")
endif()

read_expected_listing("${CMAKE_CURRENT_LIST_DIR}/support/listing.hpp" listing)
foreach(program raw_form-run managed_form-run)
  string(REGEX REPLACE "-run$" "" form ${program})
  set(path "${WORK}/grammar_forms/${form}/${program}")
  if(NOT EXISTS "${path}")
    message(SEND_ERROR "${program} is not at ${path}")
    continue()
  endif()
  # The ELF header's e_type, in the byte order of the building machine:
  # 2 is a position-dependent executable, 3 a position-independent one.
  file(READ "${path}" type OFFSET 16 LIMIT 2 HEX)
  if(NOT type STREQUAL "0200")
    message(SEND_ERROR "${program} is not position-dependent (ELF type bytes ${type})")
  endif()
  execute_process(COMMAND "${path}" OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL listing)
    message(SEND_ERROR "${program} ended with '${status}' and wrote:\n${out}")
  endif()
endforeach()
