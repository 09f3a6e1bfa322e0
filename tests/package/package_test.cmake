# The project as a package that another project finds: installed from this
# build into a fresh prefix, it holds the public headers, libraries,
# programs and package files alone; its version file accepts the requests
# it should; the installed programs write the listing; the consumer project
# (consumer/) finds it with find_package, builds a program of its own on
# grammar_forms::managed_form and writes that program's grammar, as the
# README's lines of CMake say; and every C++ example with a main in the
# README and docs/ builds against it and writes what its page says
# (markdown_examples.cmake). With RELOCATED, the installed tree is
# first moved elsewhere and the prefix it was installed into removed:
# nothing in the package may lead back there.
#
#   cmake -DBUILD=<this build> -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINKER_FLAGS=<flags>
#         -DPOINTER_SIZE=<bytes> -DREADME=<README.md> [-DRELOCATED=ON]
#         -P package_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../support/listing.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../support/separate_project.cmake")

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/installed")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install did not install:\n${log}")
endif()

load_cache("${BUILD}" READ_WITH_PREFIX cache_ CMAKE_BUILD_TYPE CMAKE_INSTALL_BINDIR CMAKE_INSTALL_INCLUDEDIR
           CMAKE_INSTALL_LIBDIR)
string(TOLOWER "${cache_CMAKE_BUILD_TYPE}" config)
set(bindir ${cache_CMAKE_INSTALL_BINDIR})
set(includedir ${cache_CMAKE_INSTALL_INCLUDEDIR})
set(libdir ${cache_CMAKE_INSTALL_LIBDIR})
set(expected
    ${bindir}/managed_form-run
    ${bindir}/raw_form-run
    ${includedir}/managed_form/managed_form-lists.hpp
    ${includedir}/managed_form/managed_form-pointers.hpp
    ${includedir}/managed_form/managed_form-run.hpp
    ${includedir}/managed_form/managed_form-selection.hpp
    ${includedir}/managed_form/managed_form-sequence.hpp
    ${includedir}/managed_form/managed_form.hpp
    ${includedir}/raw_form/raw_form-free_store.hpp
    ${includedir}/raw_form/raw_form-lists.hpp
    ${includedir}/raw_form/raw_form-run.hpp
    ${includedir}/raw_form/raw_form-selection.hpp
    ${includedir}/raw_form/raw_form-sequence.hpp
    ${includedir}/raw_form/raw_form.hpp
    ${includedir}/runtime/failure.hpp
    ${includedir}/runtime/output.hpp
    ${includedir}/runtime/program.hpp
    ${libdir}/cmake/grammar_forms/grammar_forms-config-version.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-config.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-targets-${config}.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-targets.cmake
    ${libdir}/libgrammar_forms_managed_form.a
    ${libdir}/libgrammar_forms_raw_form.a
    ${libdir}/libgrammar_forms_runtime.a)
file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  string(REPLACE ";" " " extra "${extra}")
  string(REPLACE ";" " " missing "${missing}")
  message(SEND_ERROR "cmake --install put more or less than it should: more: ${extra}; missing: ${missing}")
endif()

if(RELOCATED)
  file(COPY "${prefix}/" DESTINATION "${WORK}/moved")
  file(REMOVE_RECURSE "${prefix}")
  set(prefix "${WORK}/moved")
endif()

# The version rule, as find_package applies it: the same major version, at
# most the package's own.
foreach(request_and_verdict "1.0|TRUE" "1|TRUE" "1.0.0|TRUE" "0.9|FALSE" "1.1|FALSE" "2.0|FALSE")
  string(REPLACE "|" ";" request_and_verdict "${request_and_verdict}")
  list(GET request_and_verdict 0 PACKAGE_FIND_VERSION)
  list(GET request_and_verdict 1 verdict)
  string(REPLACE "." ";" parts "${PACKAGE_FIND_VERSION}.0.0")
  list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
  list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
  unset(PACKAGE_VERSION_COMPATIBLE)
  include("${prefix}/${libdir}/cmake/grammar_forms/grammar_forms-config-version.cmake")
  if(NOT PACKAGE_VERSION_COMPATIBLE STREQUAL verdict)
    message(SEND_ERROR "a request for ${PACKAGE_FIND_VERSION} is compatible '${PACKAGE_VERSION_COMPATIBLE}', not ${verdict}")
  endif()
endforeach()
# ... and a build for another pointer size finds it unsuitable.
foreach(CMAKE_SIZEOF_VOID_P ${POINTER_SIZE} 2)
  unset(PACKAGE_VERSION_UNSUITABLE)
  include("${prefix}/${libdir}/cmake/grammar_forms/grammar_forms-config-version.cmake")
  if(CMAKE_SIZEOF_VOID_P EQUAL POINTER_SIZE AND PACKAGE_VERSION_UNSUITABLE)
    message(SEND_ERROR "a build for the package's own pointer size finds it unsuitable")
  elseif(NOT CMAKE_SIZEOF_VOID_P EQUAL POINTER_SIZE AND NOT PACKAGE_VERSION_UNSUITABLE)
    message(SEND_ERROR "a build for pointers of ${CMAKE_SIZEOF_VOID_P} bytes finds it suitable")
  endif()
endforeach()

read_expected_listing("${CMAKE_CURRENT_LIST_DIR}/../support/listing.hpp" listing)
foreach(program raw_form-run managed_form-run)
  execute_process(COMMAND "${prefix}/${bindir}/${program}" OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL listing)
    message(SEND_ERROR "the installed ${program} ended with '${status}' and wrote:\n${out}\nnot status 0 and the listing of tests/support/listing.hpp:\n${listing}")
  endif()
endforeach()

set(consumer "${WORK}/consumer")
build_separate_project("the consumer" "${CMAKE_CURRENT_LIST_DIR}/consumer" "${consumer}"
                       ARGS "-DCMAKE_PREFIX_PATH=${prefix}")
load_cache("${consumer}" READ_WITH_PREFIX cache_ grammar_forms_DIR)
if(NOT cache_grammar_forms_DIR STREQUAL "${prefix}/${libdir}/cmake/grammar_forms")
  message(SEND_ERROR "the consumer found the package at '${cache_grammar_forms_DIR}', not under ${prefix}")
endif()

execute_process(COMMAND "${consumer}/my_program" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(expected_out "List := item , List | item\n")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected_out OR NOT err STREQUAL "")
  message(SEND_ERROR "the consumer ended with '${status}', wrote:\n${out}\nand to standard error:\n${err}")
endif()

# Every example with a main in the README and docs/, built and run against
# the package where it was installed.
if(NOT RELOCATED)
  include("${CMAKE_CURRENT_LIST_DIR}/markdown_examples.cmake")
  check_markdown_examples("${README}" "${prefix}" "${WORK}/examples")
endif()

# The README's lines of CMake, as the consumer writes them.
file(READ "${README}" readme)
file(READ "${CMAKE_CURRENT_LIST_DIR}/consumer/CMakeLists.txt" consumer_lists)
string(REGEX MATCH "```cmake\nfind_package[^`]*```" shown "${readme}")
string(REGEX MATCHALL "[^\n]+" shown_lines "${shown}")
list(FILTER shown_lines EXCLUDE REGEX "^```")
if(NOT shown_lines)
  message(SEND_ERROR "${README} shows no find_package lines")
endif()
foreach(line IN LISTS shown_lines)
  string(FIND "${consumer_lists}" "${line}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${README} shows '${line}', which tests/package/consumer/CMakeLists.txt does not have")
  endif()
endforeach()
