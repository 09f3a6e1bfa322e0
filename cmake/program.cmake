# One of the two programs: its units as a library that the program and the
# tests link, and the program itself from main.cpp.
#
# With GRAMMAR_FORMS_STATIC the programs are linked statically: a process
# that loads no shared library starts in a fraction of the instructions.
# Where the toolchain cannot link so, they are linked dynamically.
set(GRAMMAR_FORMS_LINK_STATIC OFF)
if(GRAMMAR_FORMS_STATIC)
  grammar_forms_probe(GRAMMAR_FORMS_CAN_LINK_STATICALLY "#include <string>
    int main(int count, char**) { return static_cast<int>(std::string(count, 'x').size()); }" LINK_OPTIONS -static)
  if(GRAMMAR_FORMS_CAN_LINK_STATICALLY)
    set(GRAMMAR_FORMS_LINK_STATIC ON)
  else()
    message(STATUS "The toolchain cannot link statically: the programs are linked dynamically")
  endif()
endif()
function(grammar_forms_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "UNITS;HEADERS")
  set(library grammar_forms_${name})
  add_library(${library} STATIC ${arg_UNITS})
  add_library(grammar_forms::${name} ALIAS ${library})
  set_property(TARGET ${library} PROPERTY EXPORT_NAME ${name})
  # The public headers, under include/ beside the sources: what a consumer
  # sees, in the build tree and installed. The sources also reach the
  # project's internal headers (runtime/platform.hpp, say) from its root.
  target_sources(${library} PUBLIC FILE_SET HEADERS BASE_DIRS include FILES ${arg_HEADERS})
  target_include_directories(${library} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${library} PUBLIC grammar_forms_runtime)
  grammar_forms_options(${library})
  grammar_forms_program_executable(${name}-run ${name})
  # The parse program: the same grammar, parsing the lines of standard input.
  grammar_forms_add_executable(${name}-parse ${PROJECT_SOURCE_DIR}/${name}/parse_main.cpp)
  target_include_directories(grammar_forms_${name}-parse PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(grammar_forms_${name}-parse PRIVATE ${library})
  grammar_forms_link_as_program(grammar_forms_${name}-parse)
endfunction()

# An executable of the program `form` from its main.cpp and any further
# sources given, as the target grammar_forms_<name>: the program itself, or
# a test build of it.
function(grammar_forms_program_executable name form)
  grammar_forms_add_executable(${name} ${PROJECT_SOURCE_DIR}/${form}/main.cpp ${ARGN})
  target_link_libraries(grammar_forms_${name} PRIVATE grammar_forms_${form})
  grammar_forms_link_as_program(grammar_forms_${name})
endfunction()

# Links the executable `target` as the programs are: with
# grammar_forms_program (the run-time's throw hooks, allocation functions
# and unwind-table set-up, position-dependent), and as
# grammar_forms_link_like_a_program says.
function(grammar_forms_link_as_program target)
  target_link_libraries(${target} PRIVATE grammar_forms_program)
  grammar_forms_link_like_a_program(${target})
endfunction()

# What the programs' link has beyond grammar_forms_program, for a test
# program that must go without it: main keeping a frame of its own so that
# a traceback ends at it, and statically with GRAMMAR_FORMS_STATIC.
function(grammar_forms_link_like_a_program target)
  target_compile_options(${target} PRIVATE -fno-optimize-sibling-calls)
  if(GRAMMAR_FORMS_LINK_STATIC)
    # A static program is position-dependent without being told.
    set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
