# What the installed package holds beyond the CMake package and the public
# headers, and the consumers that use it otherwise than package_test.cmake's
# own: a shared library of a consumer's own, and programs built by hand with
# pkg-config. For package_test.cmake, which includes this file and gives
# each function the prefix and its folders.

# The installed files beyond the headers, libraries, programs and CMake
# package: the version header, the licence and, but from a Debug build, the
# pkg-config file.
function(installed_beside_the_package result)
  set(beside ${includedir}/grammar_forms/runtime/version.hpp ${docdir}/LICENSE)
  if(NOT config STREQUAL "debug")
    list(APPEND beside ${libdir}/pkgconfig/grammar_forms.pc)
  endif()
  set(${result} ${beside} PARENT_SCOPE)
endfunction()

# The archives in `files`, named as a build of `config` names them: with
# the postfix d in Debug.
function(archives_of_the_configuration files)
  if(config STREQUAL "debug")
    list(TRANSFORM ${files} REPLACE "^(${libdir}/libgrammar_forms_[a-z_]+)\\.a$" "\\1d.a")
  endif()
  set(${files} ${${files}} PARENT_SCOPE)
endfunction()

# The licence installed is the project's LICENSE, word for word.
function(check_installed_licence prefix)
  file(READ "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../LICENSE" licence)
  file(READ "${prefix}/${docdir}/LICENSE" installed_licence)
  if(NOT installed_licence STREQUAL licence OR NOT licence MATCHES "^MIT License\n")
    message(SEND_ERROR "${prefix}/${docdir}/LICENSE is not the project's MIT licence, LICENSE")
  endif()
endfunction()

# A consumer's shared library links the installed managed form, and its
# program writes the version of grammar_forms, as grammar_forms/runtime/version.hpp gives
# it, and the library's grammar. The version is the package's own.
function(check_shared_library_consumer prefix)
  set(consumer "${WORK}/shared_consumer")
  build_separate_project("the shared library consumer" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/shared_consumer" "${consumer}"
                         ARGS "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}")
  include("${prefix}/${libdir}/cmake/grammar_forms/grammar_forms-config-version.cmake")
  execute_process(COMMAND "${consumer}/lists_program" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(expected_out "grammar_forms ${PACKAGE_VERSION}\nList := item , List | item\n")
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected_out OR NOT err STREQUAL "")
    message(SEND_ERROR "the shared library consumer ended with '${status}', wrote:\n${out}\n"
            "and to standard error:\n${err}\nnot status 0 and:\n${expected_out}")
  endif()
endfunction()

# Each form's program, compiled and linked by hand with what `pkg-config
# --cflags --libs grammar_forms` says, from the installed lib/pkgconfig/:
# the managed form's the consumer's (consumer/lists.cpp), the raw form's its
# grammar program. Skipped, saying so, where pkg-config is not installed,
# and for a Debug build, which does not install the pkg-config file.
function(check_pkg_config_consumer prefix)
  find_program(pkg_config NAMES pkg-config pkgconf)
  if(NOT pkg_config)
    message(NOTICE "pkg-config consumer skipped: pkg-config is not installed")
    return()
  elseif(config STREQUAL "debug")
    message(NOTICE "pkg-config consumer skipped: a Debug build installs no pkg-config file")
    return()
  endif()
  set(ENV{PKG_CONFIG_PATH} "${prefix}/${libdir}/pkgconfig")
  execute_process(COMMAND "${pkg_config}" --cflags --libs grammar_forms OUTPUT_VARIABLE flags
                  ERROR_VARIABLE err RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "pkg-config --cflags --libs grammar_forms ended with '${status}':\n${err}")
    return()
  endif()
  if(NOT flags MATCHES "(^| )-std=c\\+\\+20( |$)")
    message(SEND_ERROR "pkg-config's flags for grammar_forms do not ask for C++20: ${flags}")
  endif()
  build_and_run_by_hand(consumer/lists.cpp "${flags}" "List := item , List | item\n")
  read_expected_listing("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../support/listing.hpp" listing)
  build_and_run_by_hand(pkg_config/raw_form_program.cpp "${flags}" "${listing}")
endfunction()

# The program of `source` compiled and linked in one command with the
# compiler and flags of the build under test and `flags`, then run: it ends
# with status 0, writing `expected_out` and nothing to standard error.
function(build_and_run_by_hand source flags expected_out)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
  separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
  get_filename_component(name "${source}" NAME_WE)
  set(program "${WORK}/pkg_config/${name}")
  file(MAKE_DIRECTORY "${WORK}/pkg_config")
  execute_process(COMMAND "${CXX}" ${cxx_flags} -Werror "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source}" -o "${program}"
                          ${linker_flags} ${flags}
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${source} did not build with pkg-config's flags (${flags}):\n${log}")
    return()
  endif()
  execute_process(COMMAND "${program}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected_out OR NOT err STREQUAL "")
    message(SEND_ERROR "${source} built with pkg-config's flags ended with '${status}', wrote:\n${out}\n"
            "and to standard error:\n${err}\nnot status 0 and:\n${expected_out}")
  endif()
endfunction()
