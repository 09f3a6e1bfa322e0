// The description of a system error, as the POSIX platform calls give it
// where the C library has no strerrordesc_np: tests/CMakeLists.txt builds
// them here with strerror_r, in its GNU and in its XSI form, on glibc, whose
// texts these are.
#include <cerrno>
#include <string_view>

#include <gtest/gtest.h>

#include "runtime/platform.hpp"

namespace {

TEST(describe_error, gives_the_c_library_text_of_each_write_error) {
    struct error_case {
        int error;
        std::string_view want;
    };
    const error_case cases[] = {
        {ENOSPC, "No space left on device"},
        {EBADF, "Bad file descriptor"},
        {EPIPE, "Broken pipe"},
        {EFBIG, "File too large"},
        {EIO, "Input/output error"},
        {runtime::platform::no_progress, "the system took no bytes and reported no error"},
    };
    for (const auto& c : cases) EXPECT_EQ(runtime::platform::describe_error(c.error), c.want) << c.error;
}

TEST(describe_error, names_an_error_number_the_system_does_not_know_as_unknown) {
    const std::string_view description = runtime::platform::describe_error(100000);
    EXPECT_TRUE(description.starts_with("Unknown error")) << description;
}

}  // namespace
