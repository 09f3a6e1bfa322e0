# Fails when the README shows another listing than listing.hpp holds, at its
# top. Its sizes and the other figures the grammar decides are checked, in
# the default preset, by check_figures.cmake.
#
#   cmake -DREADME=<README.md> -P check_readme.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/listing.cmake")
read_expected_listing("${CMAKE_CURRENT_LIST_DIR}/listing.hpp" listing)
file(READ "${README}" readme)
string(FIND "${readme}" "```\n${listing}```\n" at)
if(at EQUAL -1)
  message(SEND_ERROR "README.md does not show the listing of tests/support/listing.hpp in a block of its own")
endif()
