# Every C++ example with a main in the README and in the pages of docs/,
# built from its Markdown text against an installed package and run. An
# example is a ```cpp block that defines `int main(` at the start of a
# line, its fences at the start of theirs: one indented, in a list say, is
# refused, as it would not be built. The next fenced block on its page must
# be a ```text block, the standard output it writes, and it must write
# nothing to standard error and end with status 0. It links
# the forms whose headers it includes (grammar_forms::runtime alone for
# neither), and grammar_forms::program where it calls main_program; it is
# compiled with -Wall -Wextra -Wpedantic, warnings as errors, and each of
# its lines is reported as the line of its page.
#
#   include(markdown_examples.cmake)   (with separate_project.cmake)
#   check_markdown_examples(<README.md> <prefix of the package> <work folder>)
#
# The pages are README.md and the docs/*.md beside it. A wrong example is a
# SEND_ERROR naming its page and line; one that does not build stops the
# script with the build's log.

# The line of `text` that its character `offset` is on, from 1.
function(markdown_line_of text offset out)
  string(SUBSTRING "${text}" 0 ${offset} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks count)
  math(EXPR count "${count} + 1")
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# In `text` from `from` on, the next fence that opens a block: the offset
# of its "```", or -1, and its language.
function(markdown_next_fence text from offset_out language_out)
  string(SUBSTRING "${text}" ${from} -1 rest)
  string(REGEX MATCH "(^|\n)```([a-z]*)\n" fence "${rest}")
  set(language "${CMAKE_MATCH_2}")
  if(fence STREQUAL "")
    set(${offset_out} -1 PARENT_SCOPE)
    return()
  endif()
  string(FIND "${rest}" "${fence}" at)
  if(fence MATCHES "^\n")
    math(EXPR at "${at} + 1")
  endif()
  math(EXPR at "${from} + ${at}")
  set(${offset_out} ${at} PARENT_SCOPE)
  set(${language_out} "${language}" PARENT_SCOPE)
endfunction()

# The block whose fence opens at `offset`: its text, each line with its line
# feed, and the offset just past its closing fence.
function(markdown_block text offset language body_out end_out)
  string(LENGTH "```${language}\n" opening)
  math(EXPR start "${offset} + ${opening}")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n```\n" close)
  if(rest MATCHES "^```\n")
    set(close -1)
    set(body "")
  else()
    math(EXPR length "${close} + 1")
    string(SUBSTRING "${rest}" 0 ${length} body)
  endif()
  math(EXPR end "${start} + ${close} + 5")
  set(${body_out} "${body}" PARENT_SCOPE)
  set(${end_out} ${end} PARENT_SCOPE)
endfunction()

function(check_markdown_examples readme prefix work)
  get_filename_component(source "${readme}" DIRECTORY)
  file(GLOB docs "${source}/docs/*.md")
  list(SORT docs)
  set(pages "${readme}" ${docs})

  file(REMOVE_RECURSE "${work}")
  string(CONCAT lists "cmake_minimum_required(VERSION 3.25)\nproject(markdown_examples LANGUAGES CXX)\n"
                      "find_package(grammar_forms 2.0 CONFIG REQUIRED)\n"
                      "add_compile_options(-Wall -Wextra -Wpedantic)\n")
  set(examples "")
  foreach(page IN LISTS pages)
    file(RELATIVE_PATH page_name "${source}" "${page}")
    file(READ "${page}" text)
    if(text MATCHES "\n +```cpp\n([^`]*\n)? *int main\\(")
      message(SEND_ERROR "${page_name} has an example with a main in an indented block, which is not built: "
                         "start its fences at the start of a line")
    endif()
    set(from 0)
    set(number 0)
    while(TRUE)
      markdown_next_fence("${text}" ${from} at language)
      if(at EQUAL -1)
        break()
      endif()
      markdown_block("${text}" ${at} "${language}" body from)
      if(NOT language STREQUAL "cpp" OR NOT body MATCHES "(^|\n)int main\\(")
        continue()
      endif()
      markdown_line_of("${text}" ${at} line)
      math(EXPR first_line "${line} + 1")
      math(EXPR number "${number} + 1")
      string(MAKE_C_IDENTIFIER "${page_name}_${number}" name)

      markdown_next_fence("${text}" ${from} output_at output_language)
      if(output_at EQUAL -1 OR NOT output_language STREQUAL "text")
        message(SEND_ERROR "${page_name}:${line}: an example with a main, and no ```text block after it "
                           "of what it writes")
        continue()
      endif()
      markdown_block("${text}" ${output_at} text expected from)

      set(forms grammar_forms::runtime)
      foreach(form raw_form managed_form)
        if(body MATCHES "#include \"grammar_forms/${form}/")
          list(APPEND forms grammar_forms::${form})
        endif()
      endforeach()
      list(JOIN forms " " forms)
      set(program "")
      if(body MATCHES "main_program\\(")
        set(program "target_link_libraries(${name} PRIVATE grammar_forms::program)\n")
      endif()
      file(WRITE "${work}/${name}.cpp" "#line ${first_line} \"${page_name}\"\n${body}")
      string(APPEND lists "add_executable(${name} ${name}.cpp)\n"
                          "target_link_libraries(${name} PRIVATE ${forms})\n"
                          "${program}")
      list(APPEND examples "${name}")
      set(where_${name} "${page_name}:${line}")
      set(expected_${name} "${expected}")
    endwhile()
  endforeach()

  if(NOT examples)
    message(SEND_ERROR "${readme} and the pages of docs/ show no example with a main")
    return()
  endif()
  file(WRITE "${work}/CMakeLists.txt" "${lists}")
  build_separate_project("the Markdown's examples" "${work}" "${work}/build" ARGS "-DCMAKE_PREFIX_PATH=${prefix}")
  foreach(name IN LISTS examples)
    execute_process(COMMAND "${work}/build/${name}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT out STREQUAL expected_${name} OR NOT err STREQUAL "")
      message(SEND_ERROR "the example at ${where_${name}} ended with '${status}' and wrote:\n${out}\n"
                         "and to standard error:\n${err}\nnot status 0 and what its page says:\n${expected_${name}}")
    endif()
  endforeach()
  list(LENGTH examples count)
  message("${count} examples of the Markdown built and run: ${examples}")
endfunction()
