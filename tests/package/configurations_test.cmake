# Debug and Release installed into one prefix, side by side: this build and
# a build of the other configuration (Debug, or Release where this build is
# Debug; its libraries and programs alone, with the same compiler and
# flags) installed there, Release first. Both configurations' archives and
# CMake files are there, the Debug archives named with the postfix d, and
# the pkg-config file is still the Release build's. The consumer project
# (consumer/), built once in each configuration, links the archives of its
# own configuration alone (RelWithDebInfo and MinSizeRel, not installed,
# Release's, unless the consumer maps them itself), archives and
# grammar_forms::program's objects alike, as the linker's trace of the files
# it read says, and writes its grammar.
#
#   cmake -DBUILD=<this build> -DSOURCE=<project source> -DWORK=<folder>
#         -DGENERATOR=<generator> -DCXX=<compiler> -DCXX_FLAGS=<flags>
#         -DLINKER_FLAGS=<flags> -P configurations_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../support/separate_project.cmake")

file(REMOVE_RECURSE "${WORK}")
load_cache("${BUILD}" READ_WITH_PREFIX cache_ CMAKE_BUILD_TYPE CMAKE_INSTALL_LIBDIR)
set(libdir ${cache_CMAKE_INSTALL_LIBDIR})
# Release stands for this build's configuration where it is not Debug.
set(release ${cache_CMAKE_BUILD_TYPE})
set(other Debug)
if(cache_CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(release Release)
  set(other Release)
endif()
build_separate_project("the ${other} build of the project" "${SOURCE}" "${WORK}/${other}"
                       ARGS -DCMAKE_BUILD_TYPE=${other} -DGRAMMAR_FORMS_TESTS=OFF -DGRAMMAR_FORMS_BENCHMARKS=OFF)

set(prefix "${WORK}/installed")
set(build_of_${other} "${WORK}/${other}")
set(build_of_${cache_CMAKE_BUILD_TYPE} "${BUILD}")
foreach(config ${release} Debug)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${build_of_${config}}" --prefix "${prefix}"
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install of the ${config} build did not install:\n${log}")
  endif()
endforeach()

set(postfix_of_Debug d)
set(postfix_of_${release} "")
set(missing "")
foreach(config ${release} Debug)
  string(TOLOWER ${config} lower)
  foreach(file libgrammar_forms_runtime${postfix_of_${config}}.a libgrammar_forms_raw_form${postfix_of_${config}}.a
          libgrammar_forms_managed_form${postfix_of_${config}}.a
          cmake/grammar_forms/grammar_forms-runtime-targets-${lower}.cmake
          cmake/grammar_forms/grammar_forms-raw_form-targets-${lower}.cmake
          cmake/grammar_forms/grammar_forms-managed_form-targets-${lower}.cmake)
    if(NOT EXISTS "${prefix}/${libdir}/${file}")
      list(APPEND missing ${libdir}/${file})
    endif()
  endforeach()
endforeach()
if(missing)
  string(REPLACE ";" " " missing "${missing}")
  message(SEND_ERROR "Debug and Release installed into one prefix, these are missing: ${missing}")
endif()
file(STRINGS "${prefix}/${libdir}/pkgconfig/grammar_forms.pc" libs REGEX "^Libs:")
if(NOT libs MATCHES " -lgrammar_forms_runtime( |$)")
  message(SEND_ERROR "the pkg-config file is not the ${release} build's after the Debug build's install: ${libs}")
endif()

# The linker's trace (--trace, which GNU ld, gold, lld and mold take) names
# each archive it reads, and so the build's output does.
string(APPEND LINKER_FLAGS " -Wl,--trace")
# A consumer in a configuration that was not installed links the optimised
# one installed.
set(links_of_${release} ${release})
set(links_of_Debug Debug)
set(links_of_RelWithDebInfo ${release})
set(links_of_MinSizeRel ${release})
# A consumer's own mapping holds: RelWithDebInfo mapped to Debug links Debug.
set(links_of_RelWithDebInfo_mapped_to_Debug Debug)
foreach(config ${release} Debug RelWithDebInfo MinSizeRel RelWithDebInfo_mapped_to_Debug)
  set(consumer "${WORK}/consumer-${config}")
  set(build_type ${config})
  set(mapping "")
  if(config STREQUAL "RelWithDebInfo_mapped_to_Debug")
    set(build_type RelWithDebInfo)
    set(mapping -DCMAKE_MAP_IMPORTED_CONFIG_RELWITHDEBINFO=Debug)
  endif()
  build_separate_project("the ${config} consumer" "${CMAKE_CURRENT_LIST_DIR}/consumer" "${consumer}" CONFIGURE_ONLY
                         ARGS "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=${build_type} ${mapping})
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${consumer}" OUTPUT_VARIABLE log ERROR_VARIABLE log
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "the ${config} consumer did not build:\n${log}")
    continue()
  endif()
  foreach(library managed_form runtime)
    foreach(linked_config ${release} Debug)
      set(archive "libgrammar_forms_${library}${postfix_of_${linked_config}}.a")
      string(REPLACE "." "\\." pattern "/${archive}")
      string(REGEX MATCH "${pattern}(\\(|\n|$)" linked "${log}")
      if(linked_config STREQUAL links_of_${config} AND NOT linked)
        message(SEND_ERROR "the ${config} consumer did not link ${archive}:\n${log}")
      elseif(NOT linked_config STREQUAL links_of_${config} AND linked)
        message(SEND_ERROR "the ${config} consumer linked the ${linked_config} archive ${archive}:\n${log}")
      endif()
    endforeach()
  endforeach()
  # grammar_forms::program's object files, of each configuration a folder.
  foreach(linked_config ${release} Debug)
    string(FIND "${log}" "/grammar_forms/objects-${linked_config}/" linked)
    if(linked_config STREQUAL links_of_${config} AND linked EQUAL -1)
      message(SEND_ERROR "the ${config} consumer did not link the ${linked_config} objects of grammar_forms::program:\n${log}")
    elseif(NOT linked_config STREQUAL links_of_${config} AND NOT linked EQUAL -1)
      message(SEND_ERROR "the ${config} consumer linked the ${linked_config} objects of grammar_forms::program:\n${log}")
    endif()
  endforeach()
  execute_process(COMMAND "${consumer}/my_program" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "List := item , List | item\n" OR NOT err STREQUAL "")
    message(SEND_ERROR "the ${config} consumer ended with '${status}', wrote:\n${out}\nand to standard error:\n${err}")
  endif()
endforeach()
