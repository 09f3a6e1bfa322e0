# The project added to another with add_subdirectory (subproject/), as the
# top-level CMakeLists.txt promises: a parent with a target named runtime
# and a function named project_options of its own configures, and its own
# program, built with its own function and linking its own runtime,
# grammar_forms::raw_form and grammar_forms::program, writes the listing
# and is position-dependent; a parent's build makes the
# programs and their libraries alone, without the tests, the benchmark
# program or the tools, and no install rules; the programs build as C++20
# although the parent asks for C++17, stay position-dependent although it
# asks for position-independent code, land in the project's own build
# folder, not in the parent's bin/, and write the listing. Also: with the
# tests and the benchmark program asked for, every target the project
# defines, and every function or macro its configuration defines, has the
# project's prefix, and so does every option and cache variable.
#
#   cmake -DSOURCE=<project source> -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINKER_FLAGS=<flags>
#         -P subproject_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/support/listing.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/support/separate_project.cmake")

file(REMOVE_RECURSE "${WORK}")
build_separate_project("the parent project" "${CMAKE_CURRENT_LIST_DIR}/subproject" "${WORK}"
                       ARGS "-DGRAMMAR_FORMS_SOURCE=${SOURCE}")

load_cache("${WORK}" READ_WITH_PREFIX cache_ GRAMMAR_FORMS_TESTS GRAMMAR_FORMS_BENCHMARKS GRAMMAR_FORMS_INSTALL)
foreach(option GRAMMAR_FORMS_TESTS GRAMMAR_FORMS_BENCHMARKS GRAMMAR_FORMS_INSTALL)
  if(cache_${option})
    message(SEND_ERROR "${option} is '${cache_${option}}' in a parent project, not OFF")
  endif()
endforeach()

# Installed: nothing, the parent having no install rules of its own.
file(REMOVE_RECURSE "${WORK}-prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${WORK}" --prefix "${WORK}-prefix"
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(GLOB_RECURSE installed "${WORK}-prefix/*")
if(NOT status EQUAL 0 OR installed)
  message(SEND_ERROR "cmake --install of the parent ended with '${status}' and installed: ${installed}\n${log}")
endif()

# Built by default: the programs and the libraries they link (and the
# version header generated for them), nothing else.
file(GLOB_RECURSE built RELATIVE "${WORK}/grammar_forms" "${WORK}/grammar_forms/*")
list(FILTER built EXCLUDE REGEX "(^|/)CMakeFiles/|(^|/)Makefile$|\\.cmake$")
list(SORT built)
set(expected managed_form/libgrammar_forms_managed_form.a managed_form/managed_form-parse managed_form/managed_form-run
    raw_form/libgrammar_forms_raw_form.a raw_form/raw_form-parse raw_form/raw_form-run
    runtime/include/grammar_forms/runtime/version.hpp
    runtime/libgrammar_forms_runtime.a)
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
    message(SEND_ERROR "${program} ended with '${status}' and wrote:\n${out}\nnot status 0 and the listing of tests/support/listing.hpp:\n${listing}")
  endif()
endforeach()

# Linked with grammar_forms::program, the parent's program is
# position-dependent too, its own targets' position-independent code
# notwithstanding.
file(READ "${WORK}/parent_program" type OFFSET 16 LIMIT 2 HEX)
if(NOT type STREQUAL "0200")
  message(SEND_ERROR "the parent's own program is not position-dependent (ELF type bytes ${type})")
endif()
execute_process(COMMAND "${WORK}/parent_program" OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL listing)
  message(SEND_ERROR "the parent's own program ended with '${status}' and wrote:\n${out}\nnot status 0 and the listing of tests/support/listing.hpp:\n${listing}")
endif()

# Every target, with the tests and the benchmark program too: configured
# only, and read through CMake's file API.
set(all "${WORK}-all")
file(REMOVE_RECURSE "${all}")
file(WRITE "${all}/.cmake/api/v1/query/codemodel-v2" "")
build_separate_project("the parent project with the tests" "${CMAKE_CURRENT_LIST_DIR}/subproject" "${all}"
                       CONFIGURE_ONLY ARGS "-DGRAMMAR_FORMS_SOURCE=${SOURCE}" -DGRAMMAR_FORMS_TESTS=ON
                       -DGRAMMAR_FORMS_BENCHMARKS=ON -DGRAMMAR_FORMS_INSTALL=ON)
file(GLOB index "${all}/.cmake/api/v1/reply/index-*.json")
file(READ "${index}" index)
string(JSON codemodel GET "${index}" reply codemodel-v2 jsonFile)
file(READ "${all}/.cmake/api/v1/reply/${codemodel}" codemodel)
string(JSON targets LENGTH "${codemodel}" configurations 0 targets)
set(unprefixed "")
math(EXPR last "${targets} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${codemodel}" configurations 0 targets ${i} name)
  if(NOT name MATCHES "^grammar_forms_" AND NOT name MATCHES "^(runtime|parent_program)$")
    list(APPEND unprefixed ${name})
  endif()
endforeach()
if(targets LESS 20 OR unprefixed)
  message(SEND_ERROR "of ${targets} targets, these lack the prefix grammar_forms_: ${unprefixed}")
endif()

# Every function and macro of the configuration; the scripts run with -P
# (tests/*.cmake, tests/support/*.cmake) are not part of it.
file(GLOB_RECURSE configuration "${SOURCE}/CMakeLists.txt" "${SOURCE}/cmake/*.cmake")
list(FILTER configuration EXCLUDE REGEX "^${SOURCE}/(build/|tests/(subproject|package)/)")
set(defined "")
foreach(file IN LISTS configuration)
  file(STRINGS "${file}" lines REGEX "^[ \t]*(function|macro)[ \t]*\\(")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*(function|macro)[ \t]*\\([ \t]*([A-Za-z0-9_]+).*" "\\2" name "${line}")
    list(APPEND defined ${name})
    if(NOT name MATCHES "^grammar_forms_")
      message(SEND_ERROR "${file} defines ${name}, without the prefix grammar_forms_")
    endif()
  endforeach()
endforeach()
if(NOT "grammar_forms_options" IN_LIST defined)
  message(SEND_ERROR "no function definition found, not even grammar_forms_options: ${defined}")
endif()

# Every cache entry but CMake's own, where the packages the project finds
# were found, and the projects' names.
file(STRINGS "${all}/CMakeCache.txt" entries REGEX "^[A-Za-z_][A-Za-z0-9_.-]*:[A-Z]+=")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ":.*" "" name "${entry}")
  if(NOT name MATCHES "^(GRAMMAR_FORMS_|CMAKE_|_|FIND_PACKAGE_MESSAGE_DETAILS_)|^(GTest|benchmark|pegtl)_DIR$|^(grammar_forms|parent)_(BINARY_DIR|SOURCE_DIR|IS_TOP_LEVEL)$")
    message(SEND_ERROR "the cache entry ${name} lacks the prefix GRAMMAR_FORMS_")
  endif()
endforeach()
