# Fails when a tracked C++ file is not laid out as .clang-format says,
# printing clang-format's findings and the command that lays them out.
# Without clang-format 14, or outside a git checkout, the last line says the
# format is not checked, which CTest reads as a skip.
#
#   cmake -DSOURCE=<the project's folder> -P check_format.cmake
cmake_minimum_required(VERSION 3.25)
# Another major version lays the same .clang-format out otherwise.
set(clang_format_major 14)
find_program(clang_format NAMES clang-format-${clang_format_major} clang-format)
if(NOT clang_format)
  message(NOTICE "format not checked: clang-format is not installed (Debian's clang-format)")
  return()
endif()
execute_process(COMMAND ${clang_format} --version OUTPUT_VARIABLE version)
if(NOT version MATCHES "version ${clang_format_major}\\.")
  string(STRIP "${version}" version)
  message(NOTICE "format not checked: .clang-format is written for clang-format ${clang_format_major}, "
                 "and ${clang_format} is ${version}")
  return()
endif()
find_program(git git)
if(git)
  execute_process(COMMAND ${git} ls-files *.cpp *.hpp WORKING_DIRECTORY ${SOURCE} OUTPUT_VARIABLE files
                  RESULT_VARIABLE status ERROR_QUIET)
endif()
if(NOT git OR NOT status EQUAL 0)
  message(NOTICE "format not checked: the tracked files are not known (git is not installed, "
                 "or ${SOURCE} is not a git checkout)")
  return()
endif()
string(STRIP "${files}" files)
string(REPLACE "\n" ";" files "${files}")
execute_process(COMMAND ${clang_format} --dry-run --Werror ${files} WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE status ERROR_VARIABLE findings)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${findings}\nnot laid out as .clang-format says; to lay them out so, run in ${SOURCE}:\n"
                      "  clang-format -i $(git ls-files '*.cpp' '*.hpp')")
endif()
