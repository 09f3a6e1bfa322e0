# Compiles misuse.cpp once for each misuse that must not compile, and fails
# if one compiles, or fails for another reason than its own; then once with
# none, which must compile. The compiler's words differ: each case names
# what g++ and clang both say.
#
# With README, also that its table of misuses has a row for each case, in
# their order, and no other.
#
#   cmake -DCXX=compiler "-DFLAGS=flag|flag|..." -DSOURCE=misuse.cpp
#         "-DINCLUDE=folder|folder|..." [-DREADME=README.md] -P check_misuse.cmake
set(cases
  "POSITION_IN_A_TEMPORARY_LIST|deleted"
  "POSITION_IN_A_TEMPORARY_COMPOSITE|deleted"
  "MANAGED_COMPOSITE_COPIED_INTO_THE_ROOT_KIND|deleted"
  "MANAGED_COMPOSITE_MOVED_INTO_THE_ROOT_KIND|deleted"
  "MANAGED_COMPOSITE_ASSIGNED_TO_THE_ROOT_KIND|deleted"
  "MANAGED_COMPOSITE_PASSED_BY_VALUE_AS_THE_ROOT_KIND|deleted"
  "MANAGED_ALTERNATIVES_OF_A_VALUE|no match for|invalid operands"
  "RAW_COMPOSITE_COPIED_INTO_THE_ROOT_KIND|protected"
  "RAW_ROOT_COPIED|protected"
  "RAW_ROOT_ASSIGNED|protected|deleted"
  "RAW_REFERENCE_TO_A_VALUE|conversion")

# A composite base made as a symbol.
list(APPEND cases
  "MANAGED_COMPOSITE_BASE_MADE|protected"
  "RAW_COMPOSITE_BASE_ALLOCATED|protected")

string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" include "${INCLUDE}")
list(TRANSFORM include PREPEND -I)
set(compile ${CXX} ${flags} -std=c++20 -fsyntax-only ${include} ${SOURCE})

set(failed "")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} name)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 reason)
  execute_process(COMMAND ${compile} -DMISUSE_${name} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    message("${name}: compiles, and must not")
    list(APPEND failed ${name})
  elseif(NOT out MATCHES "${reason}")
    message("${name}: refused, but not as the case expects (${reason}):\n${out}")
    list(APPEND failed ${name})
  else()
    message("${name}: refused")
  endif()
endforeach()

execute_process(COMMAND ${compile} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message("the uses that must compile do not:\n${out}")
  list(APPEND failed uses)
endif()

if(README)
  # The names in the first column of the README's table, in order.
  file(STRINGS "${README}" lines)
  set(rows "")
  set(in_table OFF)
  foreach(line IN LISTS lines)
    if(line STREQUAL "| case | misuse | refused because |")
      set(in_table ON)
    elseif(in_table AND line MATCHES "^\\| `([A-Z_]+)` \\|")
      list(APPEND rows ${CMAKE_MATCH_1})
    elseif(in_table AND NOT line MATCHES "^\\|")
      break()
    endif()
  endforeach()
  set(names "")
  foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} name)
    list(APPEND names ${name})
  endforeach()
  if(NOT rows STREQUAL names)
    message("${README}'s table of misuses has the rows ${rows}, not the cases ${names}")
    list(APPEND failed README)
  endif()
endif()

if(failed)
  message(FATAL_ERROR "misuse cases wrong: ${failed}")
endif()
