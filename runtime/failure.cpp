#include "failure.hpp"

#include <algorithm>
#include <string_view>
#include <typeinfo>

#include "platform.hpp"

namespace runtime {

namespace {
constinit const raising_type* raising = nullptr;
}  // namespace

write_error_type::write_error_type(int error) noexcept : error_(error) {
    // Truncates rather than allocates; the last byte stays the terminating zero.
    std::size_t used = 0;
    for (const std::string_view part :
         {std::string_view("write to standard output failed: "), platform::describe_error(error)}) {
        const std::size_t count = std::min(part.size(), message_.size() - 1 - used);
        std::copy_n(part.data(), count, message_.data() + used);
        used += count;
    }
}

const raising_type* current_raising() noexcept { return raising; }

raising_scope_type::raising_scope_type(const std::exception* failure, const void* return_address) noexcept
    : record_{failure, return_address}, outer_(raising) {
    raising = &record_;
}

raising_scope_type::~raising_scope_type() { raising = outer_; }

}  // namespace runtime

// The throw hooks: whatever links the run-time support is linked with
// --wrap for the C++ run-time's throw and rethrow, so every throw it makes,
// those of the C++ run-time's code linked into it included, starts here and
// leaves a record of where it was thrown. A throw from raise() has made its
// record already.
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
