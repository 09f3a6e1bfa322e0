# Fails, naming each, when a program carries a symbol of what only tests,
# fuzzers, benchmarks and tools may link: a name, demangled, with `testing`
# in it (the namespaces raw_form::testing, managed_form::testing and
# GoogleTest's ::testing among them), or `test_support`, or `stand_in`. Fails
# too when the program's symbols cannot be listed, or lack the run-time's
# write_all: a stripped program would pass for clean.
#
#   cmake -DNM=<the target's nm> -DPROGRAMS=<program>|<program>... -P check_no_testing_symbols.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${NM}" -C "${program}" RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${NM} -C ${program} failed (${status}): ${errors}")
    continue()
  endif()
  string(FIND "${listing}" " grammar_forms::runtime::platform::write_all(" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${program}: nm lists no grammar_forms::runtime::platform::write_all, so its symbols say nothing")
  endif()
  # A line of nm's per symbol. Whole words would miss a name such as
  # release_for_testing, and a statically linked C library's names have none
  # of these in them (glibc's nearest is _dl_tunable_set_arena_test).
  string(REGEX MATCHALL "[^\n]*(testing|test_support|stand_in)[^\n]*" found "${listing}")
  foreach(line IN LISTS found)
    message(SEND_ERROR "${program} carries a testing symbol: ${line}")
  endforeach()
  list(LENGTH found count)
  message(STATUS "${program}: ${count} testing symbols")
endforeach()
