// The listing both programs write, byte for byte, and what tests derive from
// it. The listing is written here alone: the CMake test scripts read it from
// this file too, string literal by string literal (listing.cmake).
#pragma once

#include <algorithm>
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

// How many allocations writing `listing` makes: one for the line
// runtime::put_line reserves for each line, line feed included, and one for
// the image of each rule (what follows ":= "), where it is too long for a
// short string of the standard library in use. That is exact for images of
// up to twice a short string's size whose members' names are short strings,
// as in this listing. An image is built by appending its members' names, so a
// longer one may grow more than once, and a longer name is copied into a
// string of its own; the allocation tests then fail, showing the count the
// programs make.
inline int listing_allocations(std::string_view listing = expected_listing) {
    const auto is_long = [](std::string_view text) { return text.size() > std::string().capacity(); };
    int allocations = 0;
    for (const std::string_view line : lines_of(listing)) {
        allocations += is_long(line) ? 1 : 0;
        constexpr std::string_view defines = " := ";
        if (const std::size_t at = line.find(defines); at != std::string_view::npos) {
            std::string_view image = line.substr(at + defines.size());
            if (image.ends_with('\n')) image.remove_suffix(1);
            allocations += is_long(image) ? 1 : 0;
        }
    }
    return allocations;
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
