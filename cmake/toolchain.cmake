# The toolchains the project builds with, checked when it is configured:
#
# - the compiler is g++ or clang (compiler id GNU or Clang), for the warning
#   set, the sanitizers and the C++ run-time's unwinding interface
#   (_Unwind_Backtrace) that the failure report walks the stack with;
# - the linker is GNU-compatible and takes --wrap (GNU ld, gold, lld, mold;
#   MinGW-w64's ld on Windows): the run-time support hooks the C++ run-time's
#   throws with it (runtime/CMakeLists.txt);
# - on Windows the target is x86_64: the report there looks each frame's
#   function up with RtlLookupFunctionEntry, in x64's function tables.
#
# The compiler id is CMake's; the linker and the target are probed, by
# linking a program whose one call resolves only through --wrap and by
# compiling for the target, without warnings whatever the build asks for.
# Any other toolchain stops the configuration with a message saying what is
# supported, the probe's source, and what its build said.

set(grammar_forms_toolchains
    "grammar_forms builds with g++ or clang (CMake compiler id GNU or Clang) and a GNU-compatible linker that takes --wrap (GNU ld, gold, lld, mold), and for Windows only with MinGW-w64 for x86_64")

# Sets `result` to whether the C++ `source` builds, as a program or, with
# COMPILE_ONLY, as a static library, with the build's compiler, its
# CMAKE_CXX_FLAGS and the LINK_OPTIONS given. A probe is compiled and
# linked with -w: what it asks is the toolchain, and a parent's warning set
# made errors would refuse one for its own sake (clang's driver, say, warns
# of the -no-pie that a static link leaves unused). A probe that builds is
# cached and not run again; one that does not leaves its source in
# `result`_SOURCE and what its build said in `result`_OUTPUT, and runs
# again at the next configuration.
function(grammar_forms_probe result source)
  cmake_parse_arguments(PARSE_ARGV 2 arg "COMPILE_ONLY" "" "LINK_OPTIONS")
  if("$CACHE{${result}}")
    return()
  endif()
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  if(arg_COMPILE_ONLY)
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  endif()
  set(link_options "")
  if(NOT arg_COMPILE_ONLY)
    set(link_options LINK_OPTIONS -w ${arg_LINK_OPTIONS})
  endif()
  message(CHECK_START "Probing ${result}")
  try_compile(built SOURCE_FROM_CONTENT probe.cpp "${source}" NO_CACHE COMPILE_DEFINITIONS -w ${link_options}
              OUTPUT_VARIABLE output)
  if(built)
    message(CHECK_PASS "yes")
    set(${result} ON CACHE INTERNAL "")
  else()
    message(CHECK_FAIL "no")
    set(${result} OFF PARENT_SCOPE)
    set(${result}_SOURCE "${source}" PARENT_SCOPE)
    set(${result}_OUTPUT "${output}" PARENT_SCOPE)
  endif()
endfunction()

# Stops the configuration, saying why, what is supported and, for a failed
# probe, what its build said.
function(grammar_forms_toolchain_unsupported reason probe)
  set(said "")
  if(probe)
    set(said "\nThe probe's source:\n${${probe}_SOURCE}\nWhat its build said (it may name another cause than the toolchain):\n${${probe}_OUTPUT}")
  endif()
  message(FATAL_ERROR "Unsupported toolchain: ${reason}.\n${grammar_forms_toolchains}.${said}")
endfunction()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  grammar_forms_toolchain_unsupported("the C++ compiler ${CMAKE_CXX_COMPILER} has compiler id '${CMAKE_CXX_COMPILER_ID}'" "")
endif()

if(WIN32)
  # Compiled only: what is asked is the target, not whether it links.
  grammar_forms_probe(GRAMMAR_FORMS_TARGETS_X86_64 "#if !defined(__x86_64__)
    #error not x86_64
    #endif
    int probe();
    int probe() { return 0; }" COMPILE_ONLY)
  if(NOT GRAMMAR_FORMS_TARGETS_X86_64)
    grammar_forms_toolchain_unsupported("${CMAKE_CXX_COMPILER} does not build for x86_64 Windows" GRAMMAR_FORMS_TARGETS_X86_64)
  endif()
endif()

# probe_target is defined nowhere: the program links only if the linker
# sends the call to __wrap_probe_target, as --wrap says.
grammar_forms_probe(GRAMMAR_FORMS_LINKER_WRAPS "extern \"C\" int probe_target();
  extern \"C\" int __wrap_probe_target();
  extern \"C\" int __wrap_probe_target() { return 0; }
  int main() { return probe_target(); }" LINK_OPTIONS LINKER:--wrap=probe_target)
if(NOT GRAMMAR_FORMS_LINKER_WRAPS)
  grammar_forms_toolchain_unsupported("the linker that ${CMAKE_CXX_COMPILER} calls does not link a call through --wrap"
                        GRAMMAR_FORMS_LINKER_WRAPS)
endif()
