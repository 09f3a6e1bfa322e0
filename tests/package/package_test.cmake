# The project as a package that another project finds: installed from this
# build into a fresh prefix, it holds the public headers, libraries,
# grammar_forms::program's object files, programs and package files alone;
# its version file accepts the requests it should, and its components are
# found or refused as they should; the installed programs write the listing;
# the consumer project (consumer/) finds it with find_package, builds a
# program of its own on grammar_forms::managed_form and
# grammar_forms::program and writes that program's grammar, as the README's
# lines of CMake say; every C++ example with a main in the README and docs/
# builds against it and writes what its page says (markdown_examples.cmake);
# a consumer of each form with a main of its own and one
# started_units_type (plain_consumers/), built under AddressSanitizer,
# writes its grammar and links no symbol of main_program's handler, the
# report, the throw hooks or the allocation functions, as nm shows.
# The consumer's program, and a program of its
# own on the run-time component alone (throwing/), fail as the two programs
# do: status 1 and the report, whose traceback addr2line maps to their own
# functions from where they failed down to main; and built again with
# failing allocations (unless SANITIZED: that malloc replaces the
# sanitizers'), every run of the consumer's program ends in its output or
# the out-of-memory report. With RELOCATED, the installed tree is first
# moved elsewhere and the prefix it was installed into removed: nothing in
# the package may lead back there.
#
# Also (other_consumers.cmake): a Debug build's archives are named with the
# postfix d; beside the package it installs the version header, the licence
# (LICENSE as it is) and, but from a Debug build, the pkg-config file; a
# consumer's shared library links the installed managed form, and its
# program writes the version of the package and the grammar; each form's
# program builds by hand with pkg-config's flags and writes its output.
#
#   cmake -DBUILD=<this build> -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINKER_FLAGS=<flags>
#         -DPOINTER_SIZE=<bytes> -DREADME=<README.md> [-DADDR2LINE=<tool>]
#         -DNM=<tool> [-DSANITIZED=ON] [-DRELOCATED=ON] -P package_test.cmake
#
# Without ADDR2LINE, or where it is not found, the tracebacks are checked
# but not mapped.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../support/listing.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../support/separate_project.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/other_consumers.cmake")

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
    ${bindir}/managed_form-parse
    ${bindir}/managed_form-run
    ${bindir}/raw_form-parse
    ${bindir}/raw_form-run
    ${includedir}/grammar_forms/managed_form/managed_form-lists.hpp
    ${includedir}/grammar_forms/managed_form/managed_form-pointers.hpp
    ${includedir}/grammar_forms/managed_form/managed_form-readers.hpp
    ${includedir}/grammar_forms/managed_form/managed_form-parse.hpp
    ${includedir}/grammar_forms/managed_form/managed_form-run.hpp
    ${includedir}/grammar_forms/managed_form/managed_form-selection.hpp
    ${includedir}/grammar_forms/managed_form/managed_form-sequence.hpp
    ${includedir}/grammar_forms/managed_form/managed_form.hpp
    ${includedir}/grammar_forms/raw_form/raw_form-free_store.hpp
    ${includedir}/grammar_forms/raw_form/raw_form-lists.hpp
    ${includedir}/grammar_forms/raw_form/raw_form-readers.hpp
    ${includedir}/grammar_forms/raw_form/raw_form-parse.hpp
    ${includedir}/grammar_forms/raw_form/raw_form-run.hpp
    ${includedir}/grammar_forms/raw_form/raw_form-selection.hpp
    ${includedir}/grammar_forms/raw_form/raw_form-sequence.hpp
    ${includedir}/grammar_forms/raw_form/raw_form.hpp
    ${includedir}/grammar_forms/runtime/attributes.hpp
    ${includedir}/grammar_forms/runtime/failure.hpp
    ${includedir}/grammar_forms/runtime/output.hpp
    ${includedir}/grammar_forms/runtime/program.hpp
    ${libdir}/cmake/grammar_forms/grammar_forms-config-version.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-config.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-managed_form-targets-${config}.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-managed_form-targets.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-raw_form-targets-${config}.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-raw_form-targets.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-runtime-targets-${config}.cmake
    ${libdir}/cmake/grammar_forms/grammar_forms-runtime-targets.cmake
    ${libdir}/grammar_forms/objects-${cache_CMAKE_BUILD_TYPE}/grammar_forms_program/allocation.cpp.o
    ${libdir}/grammar_forms/objects-${cache_CMAKE_BUILD_TYPE}/grammar_forms_program/throw_hooks.cpp.o
    ${libdir}/grammar_forms/objects-${cache_CMAKE_BUILD_TYPE}/grammar_forms_program/unwind_tables.cpp.o
    ${libdir}/libgrammar_forms_managed_form.a
    ${libdir}/libgrammar_forms_raw_form.a
    ${libdir}/libgrammar_forms_runtime.a)
# ---- Beside the package (other_consumers.cmake) ----
load_cache("${BUILD}" READ_WITH_PREFIX cache_ CMAKE_INSTALL_DATAROOTDIR CMAKE_INSTALL_DOCDIR)
set(docdir ${cache_CMAKE_INSTALL_DOCDIR})
if(NOT docdir)
  set(docdir ${cache_CMAKE_INSTALL_DATAROOTDIR}/doc/grammar_forms)
endif()
installed_beside_the_package(beside)
list(APPEND expected ${beside})
archives_of_the_configuration(expected)
# ---- End of beside the package ----
list(SORT expected)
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
foreach(request_and_verdict "2.0|TRUE" "2|TRUE" "2.0.0|TRUE" "1.0|FALSE" "2.1|FALSE" "3.0|FALSE")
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

# The components, as find_package takes them: each known one found with its
# targets (a form's with the run-time's), and an unknown one refused by name
# when it is required, and only not found when it is optional. Each case:
# required,optional,the targets and components found (or the refusal's
# words).
set(all_targets "target: runtime;target: program;target: raw_form;target: managed_form")
foreach(case
    ",,${all_targets}"
    "runtime,,target: runtime;target: program;found: runtime"
    "raw_form,,target: runtime;target: program;target: raw_form;found: raw_form"
    "managed_form,,target: runtime;target: program;target: managed_form;found: managed_form"
    "raw_form,no_such_part,target: runtime;target: program;target: raw_form;found: raw_form"
    "raw_form;no_such_part,,refused: grammar_forms has no component 'no_such_part'")
  string(REGEX MATCH "^([^,]*),([^,]*),(.*)$" parts "${case}")
  set(required "${CMAKE_MATCH_1}")
  set(optional "${CMAKE_MATCH_2}")
  set(wanted "${CMAKE_MATCH_3}")
  string(REPLACE ";" "|" required_argument "${required}")
  file(REMOVE_RECURSE "${WORK}/components")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/components" -B "${WORK}/components" -G "${GENERATOR}"
            "-DCMAKE_PREFIX_PATH=${prefix}" "-DREQUIRED_COMPONENTS=${required_argument}"
            "-DOPTIONAL_COMPONENTS=${optional}"
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  string(REGEX MATCHALL "(target|found): [a-z_]+" seen "${log}")
  if(wanted MATCHES "^refused: (.*)$")
    string(FIND "${log}" "${CMAKE_MATCH_1}" named)
    if(status EQUAL 0 OR named EQUAL -1)
      message(SEND_ERROR "components '${required}' required were not refused with '${CMAKE_MATCH_1}':\n${log}")
    endif()
  elseif(NOT status EQUAL 0 OR NOT seen STREQUAL wanted)
    message(SEND_ERROR "components '${required}' required and '${optional}' optional gave '${seen}', not '${wanted}':\n${log}")
  endif()
endforeach()

read_expected_listing("${CMAKE_CURRENT_LIST_DIR}/../support/listing.hpp" listing)
foreach(program raw_form-run managed_form-run)
  execute_process(COMMAND "${prefix}/${bindir}/${program}" OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL listing)
    message(SEND_ERROR "the installed ${program} ended with '${status}' and wrote:\n${out}\nnot status 0 and the listing of tests/support/listing.hpp:\n${listing}")
  endif()
endforeach()

# The consumer's builds have debug information: their tracebacks map to
# lines.
set(consumer "${WORK}/consumer")
build_separate_project("the consumer" "${CMAKE_CURRENT_LIST_DIR}/consumer" "${consumer}"
                       ARGS "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
load_cache("${consumer}" READ_WITH_PREFIX cache_ grammar_forms_DIR)
if(NOT cache_grammar_forms_DIR STREQUAL "${prefix}/${libdir}/cmake/grammar_forms")
  message(SEND_ERROR "the consumer found the package at '${cache_grammar_forms_DIR}', not under ${prefix}")
endif()

execute_process(COMMAND "${consumer}/my_program" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(expected_out "List := item , List | item\n")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected_out OR NOT err STREQUAL "")
  message(SEND_ERROR "the consumer ended with '${status}', wrote:\n${out}\nand to standard error:\n${err}")
endif()

# The symbols of what a program of the run-time's links beyond the forms:
# main_program and its terminate handler, the report's writer and
# demangler, the throw hooks, the unwind tables' stand-ins, and the
# programs' allocation functions as strong definitions (a sanitizer's own
# are weak).
set(program_symbol_groups
    "main_program|_ZN13grammar_forms7runtime12main_program"
    "terminate handler|on_uncaught_failure"
    "report|_ZN13grammar_forms7runtime12write_report"
    "throw hooks|__wrap___cxa_throw"
    "allocation functions| T _Zn[wa]m$")
if(NOT APPLE AND NOT WIN32)
  list(APPEND program_symbol_groups "unwind tables|__wrap___register_frame_info")
endif()

# Fails unless `program`'s nm shows a symbol of each of the groups above
# (`present` TRUE) or of none (FALSE).
function(check_program_symbols program present)
  execute_process(COMMAND "${NM}" "${program}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT symbols MATCHES "started_units_type")
    message(SEND_ERROR "${NM} ${program} ended with '${status}', or lists no started_units_type")
    return()
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  foreach(group IN LISTS program_symbol_groups)
    string(REPLACE "|" ";" group "${group}")
    list(GET group 0 what)
    list(GET group 1 pattern)
    set(found ${lines})
    list(FILTER found INCLUDE REGEX "${pattern}")
    if(present AND NOT found)
      message(SEND_ERROR "${program} has no symbol of the ${what} (${pattern})")
    elseif(NOT present AND found)
      list(JOIN found "\n" found)
      message(SEND_ERROR "${program} links the ${what}:\n${found}")
    endif()
  endforeach()
endfunction()

# A consumer of each form with a plain main and one started_units_type,
# linking the form alone (plain_consumers/), built under AddressSanitizer
# (the build's sanitizers, where it has some): each writes its grammar and
# links nothing of main_program's, as nm shows; the consumer linked with
# grammar_forms::program shows each of those symbols, as the check sees
# them.
set(plain "${WORK}/plain_consumers")
block(SCOPE_FOR VARIABLES)
  if(NOT CXX_FLAGS MATCHES "-fsanitize=")
    string(APPEND CXX_FLAGS " -fsanitize=address")
    string(APPEND LINKER_FLAGS " -fsanitize=address")
  endif()
  build_separate_project("the plain consumers" "${CMAKE_CURRENT_LIST_DIR}/plain_consumers" "${plain}"
                         ARGS "-DCMAKE_PREFIX_PATH=${prefix}")
endblock()
foreach(program my_program my_raw_program)
  execute_process(COMMAND "${plain}/${program}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected_out OR NOT err STREQUAL "")
    message(SEND_ERROR "the plain consumer ${program} ended with '${status}', wrote:\n${out}\nand to standard error:\n${err}")
  endif()
  check_program_symbols("${plain}/${program}" FALSE)
endforeach()
check_program_symbols("${consumer}/my_program" TRUE)

# Runs `program` with standard output sent to a full device and checks that
# it ends with status 1 and the report of the failure `name` with `message`
# (regular expressions), its traceback mapped by addr2line running from
# `first` to main (function names as addr2line gives them, demangled), with
# `middle` between them, none unknown; and main's call at the line of
# `source` that has "int main(".
function(check_failure_report program name message first middle source)
  execute_process(COMMAND "${program}" OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE status)
  string(CONCAT pattern "^\nExecution terminated by unhandled exception\nException name: ${name}\n"
                "Message: ${message}\nCall stack traceback locations:\n(0x[0-9a-f]+( 0x[0-9a-f]+)*)\n$")
  if(NOT status EQUAL 1 OR NOT err MATCHES "${pattern}")
    message(SEND_ERROR "${program} on a full device ended with '${status}', not 1, and wrote to standard error:\n${err}\nnot the report of ${name}")
    return()
  endif()
  if(NOT ADDR2LINE OR NOT EXISTS "${ADDR2LINE}")
    message(STATUS "${program}: the traceback is not mapped, addr2line ('${ADDR2LINE}') is missing")
    return()
  endif()
  string(REPLACE " " ";" addresses "${CMAKE_MATCH_1}")
  execute_process(COMMAND "${ADDR2LINE}" -f -C -e "${program}" ${addresses} OUTPUT_VARIABLE mapped)
  string(REGEX MATCHALL "[^\n]+" mapped "${mapped}")
  set(functions "")
  set(places "")
  foreach(line IN LISTS mapped)
    list(LENGTH functions count)
    list(LENGTH places placed)
    if(count EQUAL placed)
      list(APPEND functions "${line}")
    else()
      list(APPEND places "${line}")
    endif()
  endforeach()
  list(LENGTH functions count)
  list(LENGTH addresses wanted_count)
  file(READ "${source}" text)
  string(FIND "${text}" "\nint main(" at)
  string(SUBSTRING "${text}" 0 ${at} before_main)
  string(REGEX MATCHALL "\n" newlines "${before_main}")
  list(LENGTH newlines main_line)
  math(EXPR main_line "${main_line} + 2")
  list(GET functions 0 got_first)
  list(GET functions -1 got_last)
  list(GET places -1 main_place)
  get_filename_component(source_name "${source}" NAME)
  list(JOIN functions "\n" shown)
  if(NOT count EQUAL wanted_count OR "??" IN_LIST functions OR NOT got_first MATCHES "^${first}$"
     OR NOT middle IN_LIST functions OR NOT got_last STREQUAL "main"
     OR NOT main_place MATCHES "/${source_name}:${main_line}( |$)")
    message(SEND_ERROR "the traceback of ${program} maps to:\n${shown}\nmain at ${main_place}; not from '${first}' through '${middle}' down to main at ${source_name}:${main_line}")
  endif()
endfunction()

check_failure_report("${consumer}/my_program" "grammar_forms::runtime::write_error_type" "write to standard output failed: [A-Za-z ]+"
                     "grammar_forms::runtime::put_line\\(.*\\)" "(anonymous namespace)::run()" "${CMAKE_CURRENT_LIST_DIR}/consumer/lists.cpp")

# A program on the run-time component alone, whose failure is a throw of its
# own: the throw hooks start its report where it threw.
set(throwing "${WORK}/throwing")
build_separate_project("the throwing program" "${CMAKE_CURRENT_LIST_DIR}/throwing" "${throwing}"
                       ARGS "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
check_failure_report("${throwing}/throwing" "\\(anonymous namespace\\)::gave_up_error_type" "gave up"
                     "\\(anonymous namespace\\)::give_up\\(\\)" "(anonymous namespace)::run()"
                     "${CMAKE_CURRENT_LIST_DIR}/throwing/throwing.cpp")

# The consumer's program built again with a malloc that fails where
# ALLOCATION_FAULT says: each of the allocations of a normal run failing
# alone (only:K), and with every later one (from:K), the program ends with
# its output, or with status 1, a part of its output made of whole lines,
# and the out-of-memory report; every run where all fail from one on ends
# in the report.
if(NOT SANITIZED)
  set(faults "${WORK}/consumer-faults")
  build_separate_project("the consumer with failing allocations" "${CMAKE_CURRENT_LIST_DIR}/consumer" "${faults}"
                         ARGS "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
                              "-DCMAKE_PROJECT_INCLUDE=${CMAKE_CURRENT_LIST_DIR}/with_allocation_faults.cmake"
                              "-DALLOCATION_FAULTS_SOURCE=${CMAKE_CURRENT_LIST_DIR}/../support/allocation_faults.cpp")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ALLOCATION_FAULT=count "${faults}/my_program"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected_out OR NOT err MATCHES "^allocations: ([0-9]+)\n$")
    message(FATAL_ERROR "the consumer with failing allocations, none failing, ended with '${status}', wrote:\n${out}\nand to standard error:\n${err}")
  endif()
  set(allocations ${CMAKE_MATCH_1})
  message(STATUS "the consumer's program makes ${allocations} allocations")
  string(CONCAT out_of_memory "^\nExecution terminated by unhandled exception\nException name: std::bad_alloc\n"
                "Message: std::bad_alloc\nCall stack traceback locations:\n0x[0-9a-f]+( 0x[0-9a-f]+)*\n$")
  foreach(mode only from)
    foreach(k RANGE 1 ${allocations})
      execute_process(COMMAND ${CMAKE_COMMAND} -E env ALLOCATION_FAULT=${mode}:${k} "${faults}/my_program"
                      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
      if(status EQUAL 0 AND mode STREQUAL "only" AND out STREQUAL expected_out AND err STREQUAL "")
        continue()
      endif()
      string(FIND "${expected_out}" "${out}" at)
      if(NOT status EQUAL 1 OR NOT at EQUAL 0 OR NOT out MATCHES "(^|\n)$" OR NOT err MATCHES "${out_of_memory}")
        message(SEND_ERROR "the consumer with allocations failing ${mode}:${k} ended with '${status}', wrote:\n${out}\nand to standard error:\n${err}")
      endif()
    endforeach()
  endforeach()
endif()

# Every example with a main in the README and docs/, built and run against
# the package where it was installed.
if(NOT RELOCATED)
  include("${CMAKE_CURRENT_LIST_DIR}/markdown_examples.cmake")
  check_markdown_examples("${README}" "${prefix}" "${WORK}/examples")
endif()

# The README's lines of CMake, as the consumers write them: those from
# find_package on as the plain consumers do, and those that link
# grammar_forms::program as the consumer does.
file(READ "${README}" readme)
foreach(block_and_project "find_package|plain_consumers" "target_link_libraries\\(my_program [^)\n]*grammar_forms::program|consumer")
  string(REPLACE "|" ";" block_and_project "${block_and_project}")
  list(GET block_and_project 0 first)
  list(GET block_and_project 1 project)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/${project}/CMakeLists.txt" consumer_lists)
  string(REGEX MATCH "```cmake\n${first}[^`]*```" shown "${readme}")
  string(REGEX MATCHALL "[^\n]+" shown_lines "${shown}")
  list(FILTER shown_lines EXCLUDE REGEX "^```")
  if(NOT shown_lines)
    message(SEND_ERROR "${README} shows no lines of CMake starting '${first}'")
  endif()
  foreach(line IN LISTS shown_lines)
    string(FIND "${consumer_lists}" "${line}\n" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${README} shows '${line}', which tests/package/${project}/CMakeLists.txt does not have")
    endif()
  endforeach()
endforeach()

# ---- The other consumers and the files beside the package (other_consumers.cmake) ----
check_installed_licence("${prefix}")
check_shared_library_consumer("${prefix}")
check_pkg_config_consumer("${prefix}")
# ---- End of the other consumers ----
