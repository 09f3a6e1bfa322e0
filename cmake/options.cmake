# What every target of the project builds with: C++20 without compiler
# extensions, the warning set, on g++ and clang (CI turns warnings into
# errors through CMAKE_COMPILE_WARNING_AS_ERROR), the standard library's
# checks in Debug builds, and the sanitizers when GRAMMAR_FORMS_SANITIZE
# names some. Executables are position-dependent, whatever a project above
# asks of its own targets: traceback addresses map directly with addr2line;
# so are the object libraries, which only executables link. The static
# libraries are position-independent, so that they link into a shared
# library too; g++ compiles them without semantic interposition, so that
# their calls of their own functions are bound and inlined as in a program
# (nothing is meant to replace those functions at load time). A Debug build
# names each with the postfix d (libgrammar_forms_<name>d.a), so that the
# archives of two configurations installed side by side do not overwrite
# each other.
function(grammar_forms_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_property(TARGET ${target} PROPERTY CXX_EXTENSIONS OFF)
  get_target_property(type ${target} TYPE)
  if(type MATCHES "^(EXECUTABLE|OBJECT_LIBRARY)$")
    set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE OFF)
  elseif(type STREQUAL "STATIC_LIBRARY")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON DEBUG_POSTFIX d)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Woverloaded-virtual)
  # The product's own targets (those of runtime/, raw_form/ and
  # managed_form/) build clean of what a consumer's warning set may add as
  # well: a function defined without a declaration before it, and g++'s
  # logical operations on equal or constant operands. The tests' need not.
  get_target_property(folder ${target} SOURCE_DIR)
  cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
  if(folder MATCHES "^(runtime|raw_form|managed_form)$")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wmissing-declarations -Wlogical-op)
    else()
      target_compile_options(${target} PRIVATE -Wmissing-prototypes)
    endif()
  endif()
  # Debug builds check the standard library's preconditions (indexes, empty
  # containers, iterator ranges): each library reads its own macro and
  # ignores the other's.
  target_compile_definitions(${target} PRIVATE
    $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS> $<$<CONFIG:Debug>:_LIBCPP_ENABLE_ASSERTIONS=1>)
  if(GRAMMAR_FORMS_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=${GRAMMAR_FORMS_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_definitions(${target} PRIVATE _GLIBCXX_ASSERTIONS)
    target_link_options(${target} PRIVATE -fsanitize=${GRAMMAR_FORMS_SANITIZE})
  endif()
endfunction()

# Every target of the project is named grammar_forms_<name>, so that none
# collides with a target of a project above; an executable is still built
# as <name>, and a library as libgrammar_forms_<name> (with d in Debug).
function(grammar_forms_add_executable name)
  add_executable(grammar_forms_${name} ${ARGN})
  set_property(TARGET grammar_forms_${name} PROPERTY OUTPUT_NAME ${name})
  grammar_forms_options(grammar_forms_${name})
endfunction()
