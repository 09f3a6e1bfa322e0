// The listing both programs write, byte for byte. The listing is written here
// alone: the CMake test scripts read it from this file too, string literal by
// string literal (listing.cmake), and grammar_shape.hpp reads the grammar and
// its counts out of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

inline constexpr std::string_view expected_listing =
    "Grammar:\n"
    "L := E EOF\n"
    "E := T + E | T\n"
    "T := F * T | F\n"
    "F := ( E ) | integer\n";

// The lines of `text`, each with its line feed; a last line without one
// stands as it is.
inline std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return lines;
}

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
