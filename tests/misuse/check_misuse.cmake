# Compiles misuse.cpp once for each misuse that must not compile, and fails
# if one compiles, or fails for another reason than its own; then once with
# none, which must compile. The compiler's words differ: each case names
# what g++ and clang both say.
#
# A case's name may be followed, blank-separated, by flags for its compile
# alone (to make a warning an error, or a build that the public headers
# refuse), and by these words: `clang`, for a case that only clang's
# warnings refuse, skipped with another compiler; `headers`, for a build
# that each header of the include folders alone, only preprocessed, must
# be refused for too, for the same reason (but the version header, macros
# alone); `-isystem`, which gives the include folders as system folders, as
# a consumer's build may, where clang accepts a throw without exceptions.
#
# With README, also that its table of misuses has a row for each case, in
# their order, and no other.
#
#   cmake -DCXX=compiler "-DFLAGS=flag|flag|..." -DSOURCE=misuse.cpp
#         "-DINCLUDE=folder|folder|..." [-DREADME=README.md] -P check_misuse.cmake
cmake_minimum_required(VERSION 3.25)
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
  "RAW_REFERENCE_TO_A_VALUE|conversion"
  "BUILT_WITHOUT_RTTI headers -fno-rtti|grammar_forms needs RTTI"
  "BUILT_WITHOUT_EXCEPTIONS headers -fno-exceptions|grammar_forms needs C\\+\\+ exceptions"
  "BUILT_WITHOUT_EXCEPTIONS_FROM_SYSTEM_FOLDERS headers -fno-exceptions -isystem|grammar_forms needs C\\+\\+ exceptions")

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

# Infix + binds tighter than &: a member named without parentheses is a
# reference or a handle, which infix + does not name.
list(APPEND cases
  "MANAGED_MEMBER_NAMED_WITHOUT_PARENTHESES|no match for|invalid operands"
  "RAW_MEMBER_NAMED_WITHOUT_PARENTHESES|no match for|invalid operands")
# Units started from a container that goes before their clean-up.
list(APPEND cases "UNITS_OF_A_TEMPORARY_CONTAINER|deleted")

string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" folders "${INCLUDE}")
set(include "")
set(system_include "")
set(headers "")
foreach(folder IN LISTS folders)
  list(APPEND include -I${folder})
  list(APPEND system_include -isystem ${folder})
  file(GLOB_RECURSE folder_headers "${folder}/*.hpp")
  list(APPEND headers ${folder_headers})
endforeach()
list(REMOVE_DUPLICATES headers)
# The version header holds three macros and nothing that needs RTTI or
# exceptions: it is left out.
list(FILTER headers EXCLUDE REGEX "/version\\.hpp$")
set(compile ${CXX} ${flags} -std=c++20 -fsyntax-only)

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
  set(case_include ${include})
  list(FIND case_flags clang needs_clang)
  list(FIND case_flags headers each_header)
  list(REMOVE_ITEM case_flags clang headers)
  if("-isystem" IN_LIST case_flags)
    list(REMOVE_ITEM case_flags -isystem)
    set(case_include ${system_include})
  endif()
  if(NOT needs_clang EQUAL -1 AND clang_at EQUAL -1)
    message("${name}: skipped, as only clang refuses it")
    continue()
  endif()
  execute_process(COMMAND ${compile} ${case_flags} ${case_include} -DMISUSE_${name} ${SOURCE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    message("${name}: compiles, and must not")
    list(APPEND failed ${name})
  elseif(NOT out MATCHES "${reason}")
    message("${name}: refused, but not as the case expects (${reason}):\n${out}")
    list(APPEND failed ${name})
  else()
    message("${name}: refused")
  endif()
  if(each_header EQUAL -1)
    continue()
  endif()
  if(NOT headers)
    message("${name}: no header found in the include folders ${folders}")
    list(APPEND failed ${name})
  endif()
  foreach(header IN LISTS headers)
    execute_process(COMMAND ${CXX} ${flags} -std=c++20 -E ${case_flags} ${case_include} -include ${header} -x c++ /dev/null
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE out)
    if(status EQUAL 0 OR NOT out MATCHES "${reason}")
      message("${name}: ${header} alone is not refused as the case expects (${reason}):\n${out}")
      list(APPEND failed ${name})
    endif()
  endforeach()
endforeach()

execute_process(COMMAND ${compile} ${include} ${SOURCE} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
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
