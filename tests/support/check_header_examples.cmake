# Every public header (under <folder>/include/grammar_forms/ of runtime,
# raw_form and managed_form) opens with an example of its use, before its
# first declaration, in this shape:
#
#   // Example:
#   //   <code, each line indented two blanks after "// ">
#   //
#
# The block ends at the first comment line that is not indented code, or at
# the first line that is no comment. Each block is compiled as the body of
# a function, with the compiler and flags of the build and warnings as
# errors (but for a variable left unused: an example may make a value only
# to show how it is made), in a translation unit of its own that includes
# the header itself first, then every public header of its form (of the
# run-time for a header of the run-time) and of the run-time, and has
# `using namespace std::string_view_literals;` at namespace scope. A header
# without an example, with one after a declaration or an empty one, or an
# example that does not compile fails, naming the header; the compiler's
# errors name the header's own lines.
#
#   cmake -DCXX=compiler "-DFLAGS=flag|flag|..." "-DINCLUDE=folder|folder|..."
#         -DSOURCE=<the project's folder> -DWORK=<a folder for the sources>
#         [-DGENERATED=<folder>/grammar_forms/runtime/<name>.hpp|...]
#         -P check_header_examples.cmake
#
# GENERATED gives the run-time's public headers that the build generates
# (the version header), each by its path in the build tree: under a folder
# that holds grammar_forms/runtime/, which the check adds to the include
# folders. They are checked as the run-time's headers in the source tree.
#
# With -DSELF_TEST=ON (CXX and FLAGS as above), the check's own cases: in
# WORK it makes a project of headers, each with a fault of its own or none,
# checks them, and fails unless each fault is named and each sound header
# passes.
cmake_minimum_required(VERSION 3.25)
if(SELF_TEST)
  set(fixture "${WORK}/project")
  file(REMOVE_RECURSE "${fixture}")
  set(opening "// A header of the check's own cases.\n")
  # Each case: its group, name, text, and what the check says of it ("" for
  # a sound header).
  set(case_names "")
  macro(header_case group name text finding)
    file(WRITE "${fixture}/${group}/include/grammar_forms/${group}/${name}" "${opening}${text}")
    list(APPEND case_names "${group}/include/grammar_forms/${group}/${name}")
    set("finding_${group}/${name}" "${finding}")
  endmacro()
  header_case(runtime sound.hpp
    "//\n// Example:\n//   const int n = grammar_forms::runtime::twice(2);\n//\n#pragma once\n\nnamespace grammar_forms::runtime {\ninline int twice(int n) { return 2 * n; }\n}\n" "")
  header_case(runtime none.hpp "#pragma once\n" "no example")
  header_case(runtime late.hpp "#pragma once\n\nnamespace grammar_forms::runtime {\n// Example:\n//   const int n = 1;\n}\n"
    "comes after a declaration")
  header_case(runtime empty.hpp "//\n// Example:\n//\n#pragma once\n" "has no code")
  header_case(runtime broken.hpp "//\n// Example:\n//   grammar_forms::runtime::thrice(2);\n//\n#pragma once\n"
    "broken.hpp:4:[0-9]+: error: .*thrice")
  header_case(runtime warned.hpp "// Example:\n//   int n = 1;\n//   if (n = 2) {}\n#pragma once\n"
    "warned.hpp:4:[0-9]+: .*parenthes")
  # The fragment meets the run-time's headers, and the literals.
  header_case(raw_form raw_form.hpp
    "// Example:\n//   const auto text = \"x\"sv;\n//   static_cast<void>(grammar_forms::runtime::twice(static_cast<int>(text.size())));\n//\n#pragma once\n#include <string_view>\n" "")
  # The header itself comes first: one that needs what another brings
  # (<string_view>, here) fails.
  header_case(managed_form managed_form-a.hpp "// Example:\n//   static_cast<void>(0);\n//\n#pragma once\n#include <string_view>\n" "")
  header_case(managed_form managed_form-b.hpp
    "// Example:\n//   static_cast<void>(managed_form::b);\n//\n#pragma once\nnamespace managed_form {\ninline constexpr std::string_view b = \"b\";\n}\n"
    "managed_form-b.hpp:7:[0-9]+: error: .*string_view")
  # A header the build generates is checked as those of the source tree.
  set(generated_sound "${fixture}/generated/include/grammar_forms/runtime/generated_sound.hpp")
  set(generated_none "${fixture}/generated/include/grammar_forms/runtime/generated_none.hpp")
  file(WRITE "${generated_sound}" "${opening}// Example:\n//   static_cast<void>(0);\n//\n#pragma once\n")
  file(WRITE "${generated_none}" "${opening}#pragma once\n")
  list(APPEND case_names "${generated_sound}" "${generated_none}")
  set("finding_${generated_sound}" "")
  set("finding_${generated_none}" "no example")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCXX=${CXX} "-DFLAGS=${FLAGS}"
                          "-DINCLUDE=${fixture}/runtime/include|${fixture}/raw_form/include|${fixture}/managed_form/include"
                          "-DGENERATED=${generated_sound}|${generated_none}"
                          -DSOURCE=${fixture} -DWORK=${WORK}/sources -P ${CMAKE_CURRENT_LIST_FILE}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  # The findings one to a line, each starting with the header it names.
  string(REGEX REPLACE "[ \t]*\n[ \t\n]*" " " out "${out}")
  string(REPLACE "CMake Error at" "\nCMake Error at" out "${out}")
  set(wrong "")
  foreach(name IN LISTS case_names)
    if(name MATCHES "^/")
      set(key "${name}")
    else()
      string(REGEX REPLACE "^[a-z_]+/include/grammar_forms/([a-z_]+)/" "\\1/" key "${name}")
    endif()
    set(finding "${finding_${key}}")
    string(REGEX MATCH "\n[^\n]*\\(message\\): ${name}: [^\n]*" named "${out}")
    if(finding STREQUAL "" AND NOT named STREQUAL "")
      string(APPEND wrong "${name} is sound, and the check says:${named}\n")
    elseif(NOT finding STREQUAL "" AND NOT named MATCHES "${finding}")
      string(APPEND wrong "${name}: the check does not say '${finding}', but:${named}\n")
    endif()
  endforeach()
  if(status EQUAL 0)
    string(APPEND wrong "the check passed the faulty headers\n")
  endif()
  if(NOT wrong STREQUAL "")
    message(FATAL_ERROR "${wrong}the check's whole output:\n${out}")
  endif()
  list(LENGTH case_names count)
  message("each of ${count} headers of the check's own cases judged as it should be")
  return()
endif()
string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" folders "${INCLUDE}")
set(include "")
foreach(folder IN LISTS folders)
  list(APPEND include -I${folder})
endforeach()
set(compile ${CXX} ${flags} -std=c++20 -Werror -Wno-unused-variable -Wno-unused-but-set-variable -fsyntax-only
            ${include})

# Each group's public headers, as included: grammar_forms/<group>/<name>.
set(groups runtime raw_form managed_form)
foreach(group IN LISTS groups)
  file(GLOB_RECURSE found RELATIVE "${SOURCE}/${group}/include" "${SOURCE}/${group}/include/grammar_forms/*.hpp")
  list(SORT found)
  set(headers_${group} ${found})
  if(NOT found)
    message(SEND_ERROR "${group}/include/grammar_forms/ has no header")
  endif()
  foreach(header IN LISTS found)
    set("path_of_${header}" "${group}/include/${header}")
    set("file_of_${header}" "${SOURCE}/${group}/include/${header}")
  endforeach()
endforeach()
string(REPLACE "|" ";" generated "${GENERATED}")
foreach(file IN LISTS generated)
  if(NOT file MATCHES "^(.+)/(grammar_forms/runtime/[^/]+\\.hpp)$")
    message(FATAL_ERROR "${file}: a generated header lies under <folder>/grammar_forms/runtime/")
  endif()
  list(APPEND compile -I${CMAKE_MATCH_1})
  list(APPEND headers_runtime ${CMAKE_MATCH_2})
  set("path_of_${CMAKE_MATCH_2}" "${file}")
  set("file_of_${CMAKE_MATCH_2}" "${file}")
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(checked 0)
foreach(group IN LISTS groups)
  set(others ${headers_${group}})
  if(NOT group STREQUAL "runtime")
    list(APPEND others ${headers_runtime})
  endif()
  foreach(header IN LISTS headers_${group})
    set(path "${path_of_${header}}")
    set(file "${file_of_${header}}")
    file(READ "${file}" text)
    string(FIND "${text}" "\n// Example:\n" at)
    if(text MATCHES "^// Example:\n")
      set(at -1)
      set(opening "")
    elseif(at EQUAL -1)
      message(SEND_ERROR "${path}: no example: a public header opens with a comment \"// Example:\" and its "
                         "code, each line indented two blanks after \"// \", before its first declaration")
      continue()
    else()
      string(SUBSTRING "${text}" 0 ${at} opening)
    endif()
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${text}" ${at} -1 rest)
    # What comes before the example: comments, blank lines and directives
    # alone.
    string(REGEX REPLACE "[ \t]*(//[^\n]*|#[^\n]*)?\n" "" declared "${opening}\n")
    if(declared MATCHES "[^ \t\r\n]")
      message(SEND_ERROR "${path}: its example comes after a declaration: the example opens the header, "
                         "before its first declaration")
      continue()
    endif()
    string(REGEX MATCH "^// Example:\n((//   [^\n]*\n)*)" block "${rest}")
    set(code "${CMAKE_MATCH_1}")
    if(code STREQUAL "")
      message(SEND_ERROR "${path}: its example has no code: each line of code is indented two blanks "
                         "after \"// \"")
      continue()
    endif()
    # Blanks in place of "//", so that the compiler's columns are the header's.
    string(REGEX REPLACE "(^|\n)//   " "\\1     " code "${code}")
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks first_line)
    math(EXPR first_line "${first_line} + 2")

    set(unit "// The example of ${path}, as the header shows it.\n#include \"${header}\"\n")
    foreach(other IN LISTS others)
      if(NOT other STREQUAL header)
        string(APPEND unit "#include \"${other}\"\n")
      endif()
    endforeach()
    string(APPEND unit "#include <string_view>\n\nusing namespace std::string_view_literals;\n\n"
                       "void example_of_use();\nvoid example_of_use() {\n#line ${first_line} \"${file}\"\n"
                       "${code}}\n")
    string(MAKE_C_IDENTIFIER "${header}" name)
    set(source "${WORK}/${name}.cpp")
    file(WRITE "${source}" "${unit}")
    execute_process(COMMAND ${compile} "${source}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${path}: its example does not compile (${source}):\n${out}")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()
message("${checked} public headers open with an example that compiles")
