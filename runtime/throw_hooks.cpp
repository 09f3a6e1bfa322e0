// The throw hooks: a program linked with runtime_throw_hooks has its calls
// of the C++ run-time's throw, rethrow and std::terminate wrapped (--wrap),
// so that every throw linked into the program, those of the C++ run-time's
// own code linked statically included, starts here and leaves a record of
// where it was thrown, and so does a call of std::terminate with no failure
// on its way: the report starts at its caller. A throw from raise() has made
// its record already.
#include <exception>
#include <typeinfo>

#include "grammar_forms/runtime/failure.hpp"

// NOLINTBEGIN(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));
[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));

[[noreturn, gnu::noinline]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    if (grammar_forms::runtime::detail::current_raising() != nullptr) __real___cxa_throw(object, type, destroy);
    const grammar_forms::runtime::detail::raising_scope_type scope(nullptr, __builtin_return_address(0));
    __real___cxa_throw(object, type, destroy);
}

[[noreturn]] void __real___cxa_rethrow();
[[noreturn]] void __wrap___cxa_rethrow();

[[noreturn, gnu::noinline]] void __wrap___cxa_rethrow() {
    if (grammar_forms::runtime::detail::current_raising() != nullptr) __real___cxa_rethrow();
    const grammar_forms::runtime::detail::raising_scope_type scope(nullptr, __builtin_return_address(0));
    __real___cxa_rethrow();
}

[[noreturn]] void __real__ZSt9terminatev() noexcept;
[[noreturn]] void __wrap__ZSt9terminatev() noexcept;

// std::terminate().
[[noreturn, gnu::noinline]] void __wrap__ZSt9terminatev() noexcept {
    if (grammar_forms::runtime::detail::current_raising() != nullptr) __real__ZSt9terminatev();
    const grammar_forms::runtime::detail::raising_scope_type scope(nullptr, __builtin_return_address(0));
    __real__ZSt9terminatev();
}
}
// NOLINTEND(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
