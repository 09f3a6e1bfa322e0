// A lambda thrown as a failure, from a translation unit of its own: clang
// names a lambda in a function that is not inline by its place among the
// translation unit's lambdas, and this one is always the first.
#pragma once

namespace test_support {

// Throws a lambda of test_support::throw_lambda().
[[noreturn]] void throw_lambda();

}  // namespace test_support
