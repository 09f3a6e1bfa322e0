# Compiles misuse.cpp once for each misuse that must not compile, and fails
# if one compiles, or fails for another reason than its own; then once with
# none, which must compile. The compiler's words differ: each case names
# what g++ and clang both say.
#
# A case's name may be followed, blank-separated, by flags for its compile
# alone (to make a warning an error), and by the word `clang` for a case
# that only clang's warnings refuse: with another compiler it is skipped.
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

# A composite base made as a symbol, a result dropped, and a view kept past
# the temporary it views.
list(APPEND cases
  "MANAGED_COMPOSITE_BASE_MADE|protected"
  "RAW_COMPOSITE_BASE_ALLOCATED|protected"
  "MANAGED_COMPOSITION_DROPPED -Werror=unused-result|nodiscard"
  "MANAGED_ELEMENT_DROPPED -Werror=unused-result|nodiscard"
  "MANAGED_NEW_POINTER_DROPPED -Werror=unused-result|nodiscard"
  "RAW_CHAIN_DROPPED -Werror=unused-result|nodiscard"
  "RAW_NAMED_VALUE_DROPPED -Werror=unused-result|nodiscard"
  "RAW_ALLOCATION_DROPPED -Werror=unused-result|nodiscard"
  "MANAGED_LIST_OF_A_TEMPORARY_KEPT clang -Werror=dangling|will be destroyed"
  "MANAGED_POSITION_OF_A_TEMPORARY_KEPT clang -Werror=dangling|will be destroyed")

string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" include "${INCLUDE}")
list(TRANSFORM include PREPEND -I)
set(compile ${CXX} ${flags} -std=c++20 -fsyntax-only ${include} ${SOURCE})

execute_process(COMMAND ${CXX} --version OUTPUT_VARIABLE version ERROR_QUIET)
string(FIND "${version}" "clang" clang_at)

set(failed "")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} head)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 reason)
  separate_arguments(head UNIX_COMMAND "${head}")
  list(POP_FRONT head name)
  set(case_flags ${head})
  list(FIND case_flags clang needs_clang)
  list(REMOVE_ITEM case_flags clang)
  if(NOT needs_clang EQUAL -1 AND clang_at EQUAL -1)
    message("${name}: skipped, as only clang refuses it")
    continue()
  endif()
  execute_process(COMMAND ${compile} ${case_flags} -DMISUSE_${name} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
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
    string(REGEX MATCH "^[A-Z_]+" name "${case}")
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
