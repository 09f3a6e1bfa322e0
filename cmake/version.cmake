# The version header, generated from project(VERSION) into the build tree
# and one of the run-time's public headers: what links grammar_forms::runtime
# (either form does) includes it as below, in the build tree and installed.
# Its folder and name are set here alone.
set(grammar_forms_generated_include_dir ${PROJECT_BINARY_DIR}/runtime/include)
set(grammar_forms_version_header grammar_forms/runtime/version.hpp)

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.hpp.in
               ${grammar_forms_generated_include_dir}/${grammar_forms_version_header} @ONLY)
target_sources(grammar_forms_runtime PUBLIC FILE_SET HEADERS BASE_DIRS ${grammar_forms_generated_include_dir}
               FILES ${grammar_forms_generated_include_dir}/${grammar_forms_version_header})
