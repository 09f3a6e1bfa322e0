# Fails when the README shows another listing than listing.hpp holds: the
# listing at its top, and each size it gives, of the listing as written on
# Linux ("five lines (N bytes)", "the N-byte listing") and with CR LF on
# Windows ("the listing is N bytes", "the N-byte CR LF listing"), and the
# number of lines it gives in words.
#
#   cmake -DREADME=<README.md> -P check_readme.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/listing.cmake")
read_expected_listing("${CMAKE_CURRENT_LIST_DIR}/listing.hpp" listing)
string(LENGTH "${listing}" lf_size)
string(REGEX MATCHALL "\n" line_feeds "${listing}")
list(LENGTH line_feeds lines)
math(EXPR crlf_size "${lf_size} + ${lines}")

file(READ "${README}" readme)
string(FIND "${readme}" "```\n${listing}```\n" at)
if(at EQUAL -1)
  message(SEND_ERROR "README.md does not show the listing of tests/support/listing.hpp in a block of its own")
endif()

# The README's words as one line, each run of spaces and line feeds one space.
string(REGEX REPLACE "[ \n]+" " " text "${readme}")

# The number of lines, as the README writes it: in words.
set(number_words one two three four five six seven eight nine ten eleven twelve)
list(LENGTH number_words known)
if(lines GREATER known)
  set(lines_in_words ${lines})
else()
  math(EXPR index "${lines} - 1")
  list(GET number_words ${index} lines_in_words)
endif()

# Each way the README gives a size, and what it must be: every one of them
# is there at least once, so that none is checked by no case.
foreach(size_case "([a-z0-9]+) lines \\([0-9]+ bytes\\)|${lines_in_words}" "lines \\(([0-9]+) bytes\\)|${lf_size}"
                  "the ([0-9]+)-byte listing|${lf_size}" "the listing is ([0-9]+) bytes|${crlf_size}"
                  "the ([0-9]+)-byte CR LF listing|${crlf_size}")
  string(REPLACE "|" ";" size_case "${size_case}")
  list(GET size_case 0 pattern)
  list(GET size_case 1 want)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  if(NOT found)
    message(SEND_ERROR "README.md no longer says '${pattern}'")
  endif()
  foreach(match ${found})
    string(REGEX MATCH "${pattern}" match "${match}")
    if(NOT CMAKE_MATCH_1 STREQUAL want)
      message(SEND_ERROR "README.md says '${match}': the listing of tests/support/listing.hpp makes it ${want}")
    endif()
  endforeach()
endforeach()
