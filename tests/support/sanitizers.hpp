// Whether this build runs under AddressSanitizer, for the few tests that
// cannot: those that trace a process (the leak checker traces it itself),
// run valgrind, or replace malloc.
#pragma once

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
inline constexpr bool sanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool sanitized = false;
#endif

}  // namespace test_support
