# tools/wine-run tries a run again only where Wine itself failed before the
# program started, twice at most, saying and counting each retry: checked
# with stand-ins for wine64 and wineserver, found first on PATH, that end
# each call with the next status of a list and log the call.
#
#   cmake -DSOURCE=<project source> -DWORK=<folder> -P check_wine_run.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin")
# Each call takes the first line of `statuses` as its status and logs what
# it was asked to run; wineboot, making the prefix, is a call too.
file(WRITE "${WORK}/bin/wine64" "#!/bin/sh
status=$(head -n 1 \"${WORK}/statuses\")
sed -i 1d \"${WORK}/statuses\"
echo \"$1 $status\" >>\"${WORK}/calls\"
[ \"$1\" = wineboot ] || echo \"the program ran\"
exit $status
")
file(WRITE "${WORK}/bin/wineserver" "#!/bin/sh\nexit 0\n")
file(CHMOD "${WORK}/bin/wine64" "${WORK}/bin/wineserver" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# case: the statuses the calls end with; then the status wine-run ends with,
# the calls made, and the retries said.
set(cases
  "a program that fails is not tried again|1|1|program.exe 1|0"
  "Wine could not open the program, once|53,0|0|program.exe 53,program.exe 0|1"
  "Wine could not open the program, every time|53,53,53|53|program.exe 53,program.exe 53,program.exe 53|2"
  "making the prefix failed, once|53,0,0|0|wineboot 53,wineboot 0,program.exe 0|1")
set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 statuses)
  list(GET fields 2 expected_status)
  list(GET fields 3 expected_calls)
  list(GET fields 4 expected_retries)
  string(REPLACE "," ";" expected_calls "${expected_calls}")
  string(REPLACE "," "\n" statuses "${statuses}")
  file(WRITE "${WORK}/statuses" "${statuses}\n")
  file(REMOVE_RECURSE "${WORK}/calls" "${WORK}/prefix" "${WORK}/wine-retries.log" "${WORK}/wine-runs.log")
  # The prefix is ready, but where the case makes it.
  if(NOT expected_calls MATCHES "wineboot")
    file(WRITE "${WORK}/prefix/.ready" "")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK}/bin:$ENV{PATH}" "WINEPREFIX=${WORK}/prefix"
                          "${SOURCE}/tools/wine-run" program.exe
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  file(STRINGS "${WORK}/calls" calls)
  string(REGEX MATCHALL "tools/wine-run: [^\n]*trying again" said "${err}")
  list(LENGTH said said_count)
  set(logged_count 0)
  if(EXISTS "${WORK}/wine-retries.log")
    file(STRINGS "${WORK}/wine-retries.log" logged)
    list(LENGTH logged logged_count)
  endif()
  if(NOT status STREQUAL expected_status OR NOT calls STREQUAL expected_calls
     OR NOT said_count EQUAL expected_retries OR NOT logged_count EQUAL expected_retries)
    list(APPEND failed "${name}: ended with ${status}, not ${expected_status}; calls '${calls}', not '${expected_calls}'; "
                       "${said_count} retries said and ${logged_count} counted, not ${expected_retries}\n${err}")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n" failed)
  message(FATAL_ERROR "tools/wine-run:\n${failed}")
endif()
