# What `cmake --install` puts under the prefix: the unit libraries and the
# run-time's (lib/), grammar_forms::program's object files
# (lib/grammar_forms/), their public headers (include/), the two programs
# (bin/), and the package that find_package(grammar_forms) reads
# (lib/cmake/grammar_forms/): the targets as grammar_forms::<name>, the
# same names a project that adds this one with add_subdirectory links.
#
# Every path in the package is relative to where it is found, so an
# installed tree can be moved. The version file accepts any 2.x for a
# request of 2.y with x >= y (SameMajorVersion), built for the same pointer
# size: a request for 1.0, 2.1 or 3.0 finds 2.0.0 incompatible.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(grammar_forms_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/grammar_forms)

# The package in parts that find_package takes as components, each its own
# export: runtime (grammar_forms::runtime, and grammar_forms::program with
# its object files under lib/grammar_forms/), raw_form and managed_form.
install(TARGETS grammar_forms_runtime grammar_forms_program
        EXPORT grammar_forms_runtime_targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/grammar_forms
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(form raw_form managed_form)
  install(TARGETS grammar_forms_${form}
          EXPORT grammar_forms_${form}_targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()
foreach(component runtime raw_form managed_form)
  install(EXPORT grammar_forms_${component}_targets NAMESPACE grammar_forms::
          FILE grammar_forms-${component}-targets.cmake DESTINATION ${grammar_forms_package_dir})
endforeach()
install(TARGETS grammar_forms_raw_form-run grammar_forms_managed_form-run grammar_forms_raw_form-parse
                grammar_forms_managed_form-parse
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/grammar_forms-config.cmake.in
                              ${PROJECT_BINARY_DIR}/grammar_forms-config.cmake
                              INSTALL_DESTINATION ${grammar_forms_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/grammar_forms-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/grammar_forms-config.cmake ${PROJECT_BINARY_DIR}/grammar_forms-config-version.cmake
        DESTINATION ${grammar_forms_package_dir})

# ---- The licence and the pkg-config file ----------------------------------
# The licence, in the documentation folder (share/doc/grammar_forms/).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# grammar_forms.pc, in lib/pkgconfig/: `pkg-config --cflags --libs
# grammar_forms` asks for C++20 and names both forms' libraries before the
# run-time's, which they link. Its paths start from its own folder
# (${pcfiledir}) where the install folders are relative, as they are by
# default, so that a moved tree still works. It names the archives of
# the configuration installed, and only a configuration whose archives have
# no postfix installs it: a Debug build installed into the same prefix
# leaves it as it was.
set(grammar_forms_pkg_config_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH grammar_forms_pc_prefix /prefix/${grammar_forms_pkg_config_dir} /prefix)
string(REGEX REPLACE "/$" "" grammar_forms_pc_prefix "${grammar_forms_pc_prefix}")
foreach(dir INCLUDEDIR LIBDIR)
  string(TOLOWER ${dir} name)
  set(grammar_forms_pc_${name} ${CMAKE_INSTALL_${dir}})
  if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(grammar_forms_pc_${name} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
set(grammar_forms_pc_libs "")
foreach(library raw_form managed_form runtime)
  list(APPEND grammar_forms_pc_libs "-l$<TARGET_LINKER_FILE_BASE_NAME:grammar_forms_${library}>")
endforeach()
list(JOIN grammar_forms_pc_libs " " grammar_forms_pc_libs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/grammar_forms.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/grammar_forms.pc.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/pkgconfig/$<CONFIG>/grammar_forms.pc
     INPUT ${PROJECT_BINARY_DIR}/pkgconfig/grammar_forms.pc.in)
set(grammar_forms_without_postfix
    "$<STREQUAL:$<TARGET_LINKER_FILE_BASE_NAME:grammar_forms_runtime>,grammar_forms_runtime>")
install(FILES "$<${grammar_forms_without_postfix}:${PROJECT_BINARY_DIR}/pkgconfig/$<CONFIG>/grammar_forms.pc>"
        DESTINATION ${grammar_forms_pkg_config_dir})
# ---- End of the licence and the pkg-config file ---------------------------
