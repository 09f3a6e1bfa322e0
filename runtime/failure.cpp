#include "grammar_forms/runtime/failure.hpp"

#include <algorithm>
#include <string_view>
#include <typeinfo>

#include "platform.hpp"

namespace grammar_forms::runtime {

namespace {
// Each thread raises its own failures. Constant-initialised, so that a static
// program reaches it without a call.
constinit thread_local const detail::raising_type* raising = nullptr;
constinit thread_local const void* last_address = nullptr;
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

namespace detail {

const raising_type* current_raising() noexcept { return raising; }

raising_scope_type::raising_scope_type(const std::exception* failure, const void* return_address) noexcept
    : record_{failure, return_address}, outer_(raising) {
    raising = &record_;
}

raising_scope_type::~raising_scope_type() {
    last_address = record_.return_address;
    raising = outer_;
}

const void* last_raising_address() noexcept { return last_address; }

}  // namespace detail

}  // namespace grammar_forms::runtime
