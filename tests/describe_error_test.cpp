// The description of a system error: as the POSIX platform calls give it,
// and by strerror_r as they give it where the C library has no
// strerrordesc_np. tests/CMakeLists.txt builds this with strerror_r in its
// GNU and in its XSI form (STRERROR_R_FORM), on glibc, whose texts these are.
#include <array>
#include <cerrno>
#include <string_view>

#include <gtest/gtest.h>

#include "runtime/platform.hpp"
#include "support/strerror_r_form.hpp"

namespace {

using grammar_forms::runtime::platform::describe_error;

// What strerror_r_description() gives, as describe_error() passes it on.
std::string_view by_strerror_r(int error) {
    static std::array<char, 128> buffer{};
    const char* description = test_support::strerror_r_description(error, buffer);
    return description != nullptr ? description : "Unknown error";
}

TEST(describe_error, is_built_with_strerror_r_in_the_form_asked_for) {
    EXPECT_EQ(test_support::strerror_r_form(), std::string_view(STRERROR_R_FORM));
}

TEST(describe_error, gives_the_c_library_text_of_each_write_error) {
    struct error_case {
        int error;
        std::string_view want;
    };
    const error_case cases[] = {
        {ENOSPC, "No space left on device"}, {EBADF, "Bad file descriptor"}, {EPIPE, "Broken pipe"},
        {EFBIG, "File too large"},           {EIO, "Input/output error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe_error(c.error), c.want) << c.error;
        EXPECT_EQ(by_strerror_r(c.error), c.want) << c.error;
    }
    EXPECT_EQ(describe_error(grammar_forms::runtime::platform::no_progress),
              "the system took no bytes and reported no error");
}

TEST(describe_error, names_an_error_number_the_system_does_not_know_as_unknown) {
    for (const std::string_view description : {describe_error(100000), by_strerror_r(100000)}) {
        EXPECT_TRUE(description.starts_with("Unknown error")) << description;
    }
}

TEST(describe_error, by_strerror_r_is_the_whole_text_or_none_with_a_buffer_too_small) {
    // Too small for "Broken pipe": the XSI form fails with ERANGE and leaves
    // the text cut to the buffer in it, which is no description. The GNU form
    // gives its own text of a known error, whatever the buffer.
    std::array<char, 4> small{};
    const char* description = test_support::strerror_r_description(EPIPE, small);
    if (test_support::strerror_r_form() == "xsi") {
        EXPECT_EQ(description, nullptr) << description;
    } else {
        EXPECT_STREQ(description, "Broken pipe");
    }
}

}  // namespace
