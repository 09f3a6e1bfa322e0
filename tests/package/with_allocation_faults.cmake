# Included after the consumer's project() (CMAKE_PROJECT_INCLUDE): adds the
# test support's malloc, which fails where ALLOCATION_FAULT says
# (ALLOCATION_FAULTS_SOURCE, tests/support/allocation_faults.cpp), to
# my_program once the consumer has defined it.
cmake_language(DEFER CALL target_sources my_program PRIVATE "${ALLOCATION_FAULTS_SOURCE}")
