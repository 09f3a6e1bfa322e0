// The throw hooks: a program linked with runtime_throw_hooks has its calls
// of the C++ run-time's throw and rethrow wrapped (--wrap), so that every
// throw linked into the program, those of the C++ run-time's own code linked
// statically included, starts here and leaves a record of where it was
// thrown. A throw from raise() has made its record already.
#include <typeinfo>

#include "failure.hpp"

// NOLINTBEGIN(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));

[[noreturn, gnu::noinline]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    if (runtime::current_raising() != nullptr) __real___cxa_throw(object, type, destroy);
    const runtime::raising_scope_type scope(nullptr, __builtin_return_address(0));
    __real___cxa_throw(object, type, destroy);
}

[[noreturn]] void __real___cxa_rethrow();

[[noreturn, gnu::noinline]] void __wrap___cxa_rethrow() {
    if (runtime::current_raising() != nullptr) __real___cxa_rethrow();
    const runtime::raising_scope_type scope(nullptr, __builtin_return_address(0));
    __real___cxa_rethrow();
}
}
// NOLINTEND(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
