// The description by strerror_r in the form this file is built with.
#include "support/strerror_r_form.hpp"

#include <cstring>
#include <type_traits>
#include <utility>

#include "runtime/strerror_r_description.hpp"

namespace test_support {

std::string_view strerror_r_form() noexcept {
    return std::is_same_v<decltype(strerror_r(0, std::declval<char*>(), 0)), int> ? "xsi" : "gnu";
}

const char* strerror_r_description(int error, std::span<char> buffer) noexcept {
    return grammar_forms::runtime::platform::strerror_r_description(error, buffer);
}

}  // namespace test_support
