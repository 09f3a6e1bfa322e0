# Writes the listing of tests/support/listing.hpp as a C header for
# startup_baseline.c: one string literal a line, in an array `lines`.
#
#   cmake -DLISTING=<listing.hpp> -DOUTPUT=<header> -P startup_listing.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../tests/support/listing.cmake")
read_expected_listing("${LISTING}" listing)
set(literals "")
while(NOT listing STREQUAL "")
  string(FIND "${listing}" "\n" end)
  if(end EQUAL -1)
    set(line "${listing}")
    set(listing "")
  else()
    math(EXPR size "${end} + 1")
    string(SUBSTRING "${listing}" 0 ${size} line)
    string(SUBSTRING "${listing}" ${size} -1 listing)
  endif()
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  string(REPLACE "\n" "\\n" line "${line}")
  string(REPLACE "\t" "\\t" line "${line}")
  string(APPEND literals "    \"${line}\",\n")
endwhile()
file(WRITE "${OUTPUT}" "/* Written by bench/startup_listing.cmake from tests/support/listing.hpp. */\n"
                       "static const char *const lines[] = {\n${literals}};\n")
