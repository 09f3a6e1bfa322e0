// The C library's description of a system error number by strerror_r, in
// whichever of its two forms the C library declares: what the POSIX
// platform calls (platform-posix.cpp) describe errors with where the C
// library has no strerrordesc_np. strerror_r needs no heap; it reads the
// locale, but the programs never set one, so the text is the C locale's
// English.
//
// Each file that includes this has its own copy, of the form its own
// declarations of strerror_r give: the tests build it in both forms.
#pragma once

#include <cstring>
#include <span>
#include <type_traits>

namespace grammar_forms::runtime::platform {
namespace {

// The text that strerror_r's `result` stands for, given the buffer it was
// handed, or null when it failed. GNU's strerror_r returns the text, often
// not in the buffer; XSI's fills the buffer and returns 0, or an error
// number.
template <class result_type>
const char* strerror_r_text(result_type result, std::span<char> buffer) noexcept {
    if constexpr (std::is_same_v<result_type, int>)
        return result == 0 ? buffer.data() : nullptr;
    else
        return result;
}

// The description of `error`, which may be in `buffer`, or null when
// strerror_r gives none.
inline const char* strerror_r_description(int error, std::span<char> buffer) noexcept {
    return strerror_r_text(strerror_r(error, buffer.data(), buffer.size()), buffer);
}

}  // namespace
}  // namespace grammar_forms::runtime::platform
