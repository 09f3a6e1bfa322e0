# The project configured and built in a folder of its own under warnings
# that a parent project or a packager may add, as errors: in
# CMAKE_CXX_FLAGS, -Werror with the warning for a function defined without
# a declaration before it (g++'s -Wmissing-declarations, clang's
# -Wmissing-prototypes) and, for g++, -Wlogical-op; and
# CMAKE_COMPILE_WARNING_AS_ERROR. The toolchain probes must still pass, and
# every target of runtime/, raw_form/ and managed_form/ (the libraries and
# the programs) must build; those of the tests and the tools are not built.
# With STATIC, the build under test links its programs statically, and so
# must this one.
#
#   cmake -DSOURCE=<project source> -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCOMPILER_ID=<GNU|Clang> -DCXX_FLAGS=<flags>
#         -DLINKER_FLAGS=<flags> [-DSTATIC=ON] -P added_warnings_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/support/separate_project.cmake")

if(COMPILER_ID STREQUAL "GNU")
  string(APPEND CXX_FLAGS " -Werror -Wmissing-declarations -Wlogical-op")
else()
  string(APPEND CXX_FLAGS " -Werror -Wmissing-prototypes")
endif()

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/.cmake/api/v1/query/codemodel-v2" "")
build_separate_project("the project with warnings added (${CXX_FLAGS})" "${SOURCE}" "${WORK}" CONFIGURE_ONLY
                       ARGS -DGRAMMAR_FORMS_STATIC=ON -DGRAMMAR_FORMS_TESTS=OFF -DGRAMMAR_FORMS_BENCHMARKS=OFF
                       -DGRAMMAR_FORMS_INSTALL=OFF)

load_cache("${WORK}" READ_WITH_PREFIX cache_ GRAMMAR_FORMS_CAN_LINK_STATICALLY)
if(STATIC AND NOT cache_GRAMMAR_FORMS_CAN_LINK_STATICALLY)
  message(FATAL_ERROR "with warnings added (${CXX_FLAGS}) the probe of a static link fails, and the programs would be linked dynamically")
endif()

# The product's targets, by the folder that defines them, from CMake's file
# API.
file(GLOB index "${WORK}/.cmake/api/v1/reply/index-*.json")
file(READ "${index}" index)
string(JSON codemodel GET "${index}" reply codemodel-v2 jsonFile)
file(READ "${WORK}/.cmake/api/v1/reply/${codemodel}" codemodel)
string(JSON count LENGTH "${codemodel}" configurations 0 targets)
math(EXPR last "${count} - 1")
set(targets "")
foreach(i RANGE ${last})
  string(JSON directory GET "${codemodel}" configurations 0 targets ${i} directoryIndex)
  string(JSON folder GET "${codemodel}" configurations 0 directories ${directory} source)
  if(folder MATCHES "^(runtime|raw_form|managed_form)$")
    string(JSON name GET "${codemodel}" configurations 0 targets ${i} name)
    list(APPEND targets ${name})
  endif()
endforeach()
foreach(expected grammar_forms_runtime grammar_forms_runtime_throw_hooks grammar_forms_program
                 grammar_forms_raw_form grammar_forms_raw_form-run grammar_forms_managed_form
                 grammar_forms_managed_form-run)
  if(NOT expected IN_LIST targets)
    message(FATAL_ERROR "the product's targets found, ${targets}, lack ${expected}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}" --target ${targets}
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the product's targets did not build with warnings added (${CXX_FLAGS}):\n${log}")
endif()
message("built with ${CXX_FLAGS}: ${targets}")
