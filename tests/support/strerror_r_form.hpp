// The description of a system error by strerror_r, as
// runtime/strerror_r_description.hpp gives it, built apart from the tests
// (strerror_r_form.cpp) in the form of strerror_r that tests/CMakeLists.txt
// chooses: GoogleTest's headers need the GNU declarations, the XSI form
// needs them gone.
#pragma once

#include <span>
#include <string_view>

namespace test_support {

// "gnu" or "xsi": the form strerror_r_description() was built with.
std::string_view strerror_r_form() noexcept;

// grammar_forms::runtime::platform::strerror_r_description(), as built in that form.
const char* strerror_r_description(int error, std::span<char> buffer) noexcept;

}  // namespace test_support
