// The listing both programs write, byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

inline constexpr std::string_view expected_listing =
    "Grammar:\n"
    "L := E EOF\n"
    "E := T + E | T\n"
    "T := F * T | F\n"
    "F := ( E ) | integer\n";

// What a program writes to a standard file for `text` here: on Windows the
// standard files take text, so each line feed goes out after a carriage return.
inline std::string as_written(std::string_view text) {
    std::string written(text);
#ifdef _WIN32
    for (auto at = written.find('\n'); at != std::string::npos; at = written.find('\n', at + 2)) {
        written.insert(at, 1, '\r');
    }
#endif
    return written;
}

}  // namespace test_support
