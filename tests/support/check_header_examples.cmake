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
# errors, in a translation unit of its own that includes the header itself
# first, then every public header of its form (of the run-time for a
# header of the run-time) and of the run-time, and has
# `using namespace std::string_view_literals;` at namespace scope. A header
# without an example, with one after a declaration or an empty one, or an
# example that does not compile fails, naming the header; the compiler's
# errors name the header's own lines.
#
#   cmake -DCXX=compiler "-DFLAGS=flag|flag|..." "-DINCLUDE=folder|folder|..."
#         -DSOURCE=<the project's folder> -DWORK=<a folder for the sources>
#         -P check_header_examples.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" folders "${INCLUDE}")
set(include "")
foreach(folder IN LISTS folders)
  list(APPEND include -I${folder})
endforeach()
set(compile ${CXX} ${flags} -std=c++20 -Werror -fsyntax-only ${include})

# Each group's public headers, as included: grammar_forms/<group>/<name>.
set(groups runtime raw_form managed_form)
foreach(group IN LISTS groups)
  file(GLOB_RECURSE found RELATIVE "${SOURCE}/${group}/include" "${SOURCE}/${group}/include/grammar_forms/*.hpp")
  list(SORT found)
  set(headers_${group} ${found})
  if(NOT found)
    message(SEND_ERROR "${group}/include/grammar_forms/ has no header")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(checked 0)
foreach(group IN LISTS groups)
  set(others ${headers_${group}})
  if(NOT group STREQUAL "runtime")
    list(APPEND others ${headers_runtime})
  endif()
  foreach(header IN LISTS headers_${group})
    set(path "${group}/include/${header}")
    file(READ "${SOURCE}/${path}" text)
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
                       "void example_of_use();\nvoid example_of_use() {\n#line ${first_line} \"${SOURCE}/${path}\"\n"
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
