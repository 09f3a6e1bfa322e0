# tools/test where a package it checks for is missing and the user cannot
# install it: it prints the one apt-get install line that brings the
# package in, on standard output alone, and stops with a status other than
# 0, running nothing of the workflow. The check is given one need that no
# machine meets (TOOLS_TEST_ALSO_NEEDS), and the script and its table are
# run from a copy of their own, where a workflow they went on to would find
# no presets. Run as root, the test runs the script as nobody (setpriv);
# as a user whom sudo -n lets install, it is not tried, as the script would
# install, and the last line says so, which CTest reads as a skip.
#
#   cmake -DSOURCE=<project source> -P check_tools_test.cmake
cmake_minimum_required(VERSION 3.25)
set(package hello)
set(as_user "")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  find_program(setpriv setpriv)
  if(NOT setpriv)
    message(NOTICE "tools/test without root not tried: this is root, and setpriv (util-linux) is not installed")
    return()
  endif()
  set(as_user ${setpriv} --reuid=nobody --regid=nogroup --clear-groups)
else()
  execute_process(COMMAND sudo -n true RESULT_VARIABLE sudo_status OUTPUT_QUIET ERROR_QUIET)
  if(sudo_status EQUAL 0)
    message(NOTICE "tools/test without root not tried: this user can install through sudo -n")
    return()
  endif()
endif()

# A folder that any user may read, for the copy.
string(RANDOM LENGTH 12 name)
set(copy "/tmp/grammar_forms_tools_test_${name}")
file(MAKE_DIRECTORY "${copy}/tools")
file(COPY "${SOURCE}/tools/test" "${SOURCE}/tools/debian-packages" DESTINATION "${copy}/tools")
execute_process(COMMAND ${as_user} env "TOOLS_TEST_ALSO_NEEDS=/nonexistent/grammar_forms/${package} ${package}"
                        "${copy}/tools/test"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(REMOVE_RECURSE "${copy}")

set(faults "")
if(status EQUAL 0 OR NOT status MATCHES "^[0-9]+$")
  list(APPEND faults "it ended with '${status}', not a status other than 0")
endif()
if(NOT out MATCHES "^apt-get install [^\n]*${package}\n$")
  list(APPEND faults "its standard output is not the one apt-get install line, with ${package} in it")
endif()
if("${out}${err}" MATCHES "CMake|Executing workflow|[Pp]reset")
  list(APPEND faults "it went on to the workflow")
endif()
if(faults)
  list(JOIN faults "; " faults)
  message(FATAL_ERROR "tools/test, run without root where ${package} is missing: ${faults}.\n"
                      "Standard output:\n${out}\nStandard error:\n${err}")
endif()
