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
# compiling for the target. Any other toolchain stops the configuration
# with a message saying what is supported.
include(CheckCXXSourceCompiles)

set(grammar_forms_toolchains
    "grammar_forms builds with g++ or clang (CMake compiler id GNU or Clang) and a GNU-compatible linker that takes --wrap (GNU ld, gold, lld, mold), and for Windows only with MinGW-w64 for x86_64")

# Stops the configuration, saying why and what is supported. A failed probe
# is forgotten, so that the next configuration probes again.
function(grammar_forms_toolchain_unsupported reason probe)
  if(probe)
    unset(${probe} CACHE)
  endif()
  message(FATAL_ERROR "Unsupported toolchain: ${reason}.\n${grammar_forms_toolchains}.")
endfunction()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  grammar_forms_toolchain_unsupported("the C++ compiler ${CMAKE_CXX_COMPILER} has compiler id '${CMAKE_CXX_COMPILER_ID}'" "")
endif()

# The probes say themselves whether they link, whatever a toolchain file
# asks of other checks.
set(try_compile_target_type ${CMAKE_TRY_COMPILE_TARGET_TYPE})

if(WIN32)
  # Compiled only: what is asked is the target, not whether it links.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  check_cxx_source_compiles("#if !defined(__x86_64__)
    #error not x86_64
    #endif
    int probe() { return 0; }" GRAMMAR_FORMS_TARGETS_X86_64)
  if(NOT GRAMMAR_FORMS_TARGETS_X86_64)
    grammar_forms_toolchain_unsupported("${CMAKE_CXX_COMPILER} does not build for x86_64 Windows" GRAMMAR_FORMS_TARGETS_X86_64)
  endif()
endif()

# probe_target is defined nowhere: the program links only if the linker
# sends the call to __wrap_probe_target, as --wrap says.
set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
set(CMAKE_REQUIRED_LINK_OPTIONS LINKER:--wrap=probe_target)
check_cxx_source_compiles("extern \"C\" int probe_target();
  extern \"C\" int __wrap_probe_target() { return 0; }
  int main() { return probe_target(); }" GRAMMAR_FORMS_LINKER_WRAPS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
set(CMAKE_TRY_COMPILE_TARGET_TYPE ${try_compile_target_type})
if(NOT GRAMMAR_FORMS_LINKER_WRAPS)
  grammar_forms_toolchain_unsupported("the linker that ${CMAKE_CXX_COMPILER} calls does not link a call through --wrap"
                        GRAMMAR_FORMS_LINKER_WRAPS)
endif()
