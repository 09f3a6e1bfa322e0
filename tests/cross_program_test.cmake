# One cross-built program run under an emulator as a user runs it (Wine for
# Windows, QEMU for Linux on another processor): its exact bytes, how it
# ends, what it does when standard output fails, and whether the target's
# addr2line maps its traceback from the raising function down to main.
#
#   cmake -DPROGRAM=<program> -DEMULATOR=<command|args> -DADDR2LINE=<tool>
#         -DLINE_END=<crlf|lf> -DCASE=<listing|failed_write|traceback>
#         -P cross_program_test.cmake
#
# EMULATOR is the command that runs a program of the target, its words
# separated by '|'. LINE_END is how the target's standard files end a line:
# crlf on Windows, where they take text, lf elsewhere. Standard output goes
# to a file and is compared as hex, byte for byte. CMake drops carriage
# returns from the text it reads, so standard error is matched as text and
# its line ends are checked in its bytes. The listing expected is read from
# support/listing.hpp beside this script, where the C++ tests have it.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(LINE_END STREQUAL "crlf")
  set(newline "\r\n")
elseif(LINE_END STREQUAL "lf")
  set(newline "\n")
else()
  message(FATAL_ERROR "unknown line end '${LINE_END}'")
endif()
get_filename_component(program_name "${PROGRAM}" NAME_WE)
set(work "${CMAKE_CURRENT_BINARY_DIR}/cross_program_test-${CASE}-${program_name}")
file(MAKE_DIRECTORY "${work}")

# Runs the program with standard output sent as `output` says: "file",
# "full" (a device that is always full) or "closed".
function(run_program output)
  set(command ${emulator} "${PROGRAM}" ${ARGN})
  if(output STREQUAL "closed")
    set(command sh -c "exec \"$@\" >&-" sh ${command})
    set(out_file "${work}/unused")
  elseif(output STREQUAL "full")
    set(out_file /dev/full)
  else()
    set(out_file "${work}/out")
  endif()
  execute_process(COMMAND ${command} INPUT_FILE /dev/null OUTPUT_FILE "${out_file}" ERROR_FILE "${work}/err"
                  RESULT_VARIABLE status)
  file(READ "${work}/err" err)
  file(READ "${work}/err" err_bytes HEX)
  # The emulator's own lines, which tools/wine-run writes before the program
  # starts when it tries a run again, are shown and taken out.
  while(err MATCHES "^(tools/wine-run: [^\n]*\n)")
    message(STATUS "${CMAKE_MATCH_1}")
    string(LENGTH "${CMAKE_MATCH_1}" length)
    string(SUBSTRING "${err}" ${length} -1 err)
    math(EXPR length "${length} * 2")
    string(SUBSTRING "${err_bytes}" ${length} -1 err_bytes)
  endwhile()
  set(status "${status}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  # The lines end as LINE_END says, and only so.
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${err_bytes}")
  list(JOIN bytes " " bytes)
  if(LINE_END STREQUAL "crlf" AND bytes MATCHES "(^|[^d] |[^0]d )0a")
    set(err "${err}(a line not ended by CR LF)" PARENT_SCOPE)
  elseif(LINE_END STREQUAL "lf" AND bytes MATCHES "(^| )0d( |$)")
    set(err "${err}(a carriage return)" PARENT_SCOPE)
  endif()
endfunction()

set(report_pattern
    "^\nExecution terminated by unhandled exception\n"
    "Exception name: grammar_forms::runtime::write_error_type\n"
    "Message: write to standard output failed: [A-Za-z ]+\n"
    "Call stack traceback locations:\n"
    "(0x[0-9a-f]+( 0x[0-9a-f]+)*)\n$")
string(CONCAT report_pattern ${report_pattern})

include("${CMAKE_CURRENT_LIST_DIR}/support/listing.cmake")

if(CASE STREQUAL "listing")
  read_expected_listing("${CMAKE_CURRENT_LIST_DIR}/support/listing.hpp" listing)
  string(REPLACE "\n" "${newline}" listing "${listing}")
  string(LENGTH "${listing}" listing_size)
  string(HEX "${listing}" want)
  foreach(arguments "" "--help;-x;file.txt")
    run_program(file ${arguments})
    file(READ "${work}/out" out HEX)
    file(SIZE "${work}/out" size)
    if(NOT out STREQUAL want)
      # Where the output parts from the listing, counted in bytes from 0.
      string(LENGTH "${out}" out_length)
      string(LENGTH "${want}" want_length)
      set(at 0)
      while(at LESS out_length AND at LESS want_length)
        string(SUBSTRING "${out}" ${at} 2 got)
        string(SUBSTRING "${want}" ${at} 2 expected)
        if(NOT got STREQUAL expected)
          break()
        endif()
        math(EXPR at "${at} + 2")
      endwhile()
      math(EXPR at "${at} / 2")
      message(SEND_ERROR "arguments '${arguments}': standard output is not the listing of support/listing.hpp "
                         "from byte ${at} on, in hex:\n  ${size} bytes written: ${out}\n"
                         "  ${listing_size} bytes expected: ${want}")
    endif()
    if(NOT err STREQUAL "")
      message(SEND_ERROR "arguments '${arguments}': standard error is not empty: ${err}")
    endif()
    if(NOT status EQUAL 0)
      message(SEND_ERROR "arguments '${arguments}': status ${status}")
    endif()
  endforeach()
elseif(CASE STREQUAL "failed_write")
  foreach(output full closed)
    run_program(${output})
    if(NOT status EQUAL 1)
      message(SEND_ERROR "${output}: status ${status}")
    endif()
    if(NOT err MATCHES "${report_pattern}")
      message(SEND_ERROR "${output}: not the report:\n${err}")
    endif()
  endforeach()
elseif(CASE STREQUAL "traceback")
  run_program(full)
  if(NOT err MATCHES "${report_pattern}")
    message(FATAL_ERROR "not the report:\n${err}")
  endif()
  string(REPLACE " " ";" addresses "${CMAKE_MATCH_1}")
  execute_process(COMMAND ${ADDR2LINE} -f -C -e "${PROGRAM}" ${addresses} OUTPUT_VARIABLE mapped
                  RESULT_VARIABLE mapped_status)
  if(NOT mapped_status EQUAL 0)
    message(FATAL_ERROR "addr2line failed")
  endif()
  # addr2line gives two lines an address: the function, then where in it.
  string(REPLACE "\n" ";" lines "${mapped}")
  list(FILTER lines EXCLUDE REGEX "^$")
  set(functions "")
  set(index 0)
  foreach(line IN LISTS lines)
    math(EXPR odd "${index} % 2")
    if(odd EQUAL 0)
      list(APPEND functions "${line}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  list(LENGTH addresses address_count)
  list(LENGTH functions function_count)
  if(NOT function_count EQUAL address_count)
    message(FATAL_ERROR "addr2line mapped ${function_count} of ${address_count} addresses")
  endif()
  list(GET functions 0 first)
  list(GET functions -1 last)
  if(NOT first MATCHES "^grammar_forms::runtime::put_line")
    message(SEND_ERROR "the traceback starts at ${first}, not at put_line")
  endif()
  if(NOT last STREQUAL "main")
    message(SEND_ERROR "the traceback ends at ${last}, not at main")
  endif()
  if("??" IN_LIST functions)
    message(SEND_ERROR "an address addr2line cannot map: ${functions}")
  endif()
else()
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
