# Runs a program that must end abnormally (neither status 0 nor 1: a
# signal, or the status an abort gives) with its standard error naming what
# it must, as a failure before main does under the C++ run-time's own
# handler.
#
#   cmake -DPROGRAM=<program> [-DEMULATOR=<command|args>] -DERROR=<text> -P check_abnormal_end.cmake
#
# EMULATOR is the command that runs a program of the target, its words
# separated by '|'; empty to run it directly.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${PROGRAM}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${PROGRAM} ended with '${status}'; its standard error:\n${err}")
if(status STREQUAL "0" OR status STREQUAL "1")
  message(SEND_ERROR "${PROGRAM} ended with status ${status}, not abnormally")
endif()
string(FIND "${err}" "${ERROR}" at)
if(at EQUAL -1)
  message(SEND_ERROR "${PROGRAM}'s standard error does not name \"${ERROR}\"")
endif()
