# One of the two programs: its units as a library that the program and the
# tests link, and the program itself from main.cpp.
function(grammar_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "UNITS")
  add_library(${name} STATIC ${arg_UNITS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC runtime)
  project_warnings(${name})

  add_executable(${name}-run main.cpp)
  target_link_libraries(${name}-run PRIVATE ${name})
  project_warnings(${name}-run)
  # main keeps a frame of its own, so a traceback ends at it.
  set_source_files_properties(main.cpp PROPERTIES COMPILE_OPTIONS -fno-optimize-sibling-calls)
endfunction()
