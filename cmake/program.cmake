# One of the two programs: its units as a library that the program and the
# tests link, and the program itself from main.cpp.
function(grammar_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "UNITS")
  add_library(${name} STATIC ${arg_UNITS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC runtime)
  project_options(${name})
  grammar_program_executable(${name}-run ${name})
endfunction()

# An executable of the program `form` from its main.cpp and any further
# sources given: the program itself, or a test build of it.
function(grammar_program_executable target form)
  add_executable(${target} ${PROJECT_SOURCE_DIR}/${form}/main.cpp ${ARGN})
  target_link_libraries(${target} PRIVATE ${form} runtime_allocation)
  project_options(${target})
  # main keeps a frame of its own, so a traceback ends at it.
  target_compile_options(${target} PRIVATE -fno-optimize-sibling-calls)
endfunction()
