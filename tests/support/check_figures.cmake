# Fails when a figure of the README or of a page of docs/ that the grammar or
# the build decides is not what the build measures: tools/figures.py names
# each stale figure, its page and the command that writes them all,
# tools/update-figures. Where python3 or a tool a figure is measured with is
# missing, the last line says which figures are not checked, which CTest
# reads as a skip. With -DSELF_TEST=ON, it runs tools/figures.py's own tests
# instead (tests/figures_test.py), which need no build.
#
#   cmake -DSOURCE=<the project's folder> [-DSELF_TEST=ON] -P check_figures.cmake
cmake_minimum_required(VERSION 3.25)
find_program(python python3)
if(NOT python)
  message(NOTICE "figures not checked: python3 is not installed")
  return()
endif()
if(SELF_TEST)
  execute_process(COMMAND ${python} ${SOURCE}/tests/figures_test.py RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tests/figures_test.py ended with status ${status}")
  endif()
  return()
endif()
execute_process(COMMAND ${python} ${SOURCE}/tools/figures.py check RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/figures.py check ended with status ${status}")
endif()
