// The listing both programs write, byte for byte.
#pragma once

#include <string_view>

namespace test_support {

inline constexpr std::string_view expected_listing =
    "Grammar:\n"
    "L := E EOF\n"
    "E := T + E | T\n"
    "T := F * T | F\n"
    "F := ( E ) | integer\n";

}  // namespace test_support
