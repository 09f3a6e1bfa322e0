# BUILD_SHARED_LIBS=ON is refused when the project is configured on its own,
# with the reason; a project that adds it with add_subdirectory
# (../subproject/) and builds its own libraries shared still configures.
#
#   cmake -DSOURCE=<project source> -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINKER_FLAGS=<flags>
#         -P shared_libraries_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../support/separate_project.cmake")

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/alone" -G "${GENERATOR}"
                        "-DCMAKE_CXX_COMPILER=${CXX}" -DBUILD_SHARED_LIBS=ON
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
string(REGEX REPLACE "[ \n]+" " " said "${log}")
if(status EQUAL 0)
  message(SEND_ERROR "configured with BUILD_SHARED_LIBS=ON:\n${log}")
elseif(NOT said MATCHES "grammar_forms does not build shared libraries: BUILD_SHARED_LIBS is ON\\."
       OR NOT said MATCHES "would not go through the throw hooks")
  message(SEND_ERROR "BUILD_SHARED_LIBS=ON was refused without its reason:\n${log}")
endif()

build_separate_project("a parent project with BUILD_SHARED_LIBS=ON" "${CMAKE_CURRENT_LIST_DIR}/../subproject"
                       "${WORK}/parent" CONFIGURE_ONLY ARGS "-DGRAMMAR_FORMS_SOURCE=${SOURCE}" -DBUILD_SHARED_LIBS=ON)
