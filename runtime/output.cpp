/*
 * Joins each line in memory, hands it to the platform layer in one call, and turns a returned
 * error number into a raised failure.
 */
#include "grammar_forms/runtime/output.hpp"

#include <string>

#include "grammar_forms/runtime/failure.hpp"
#include "platform.hpp"

namespace grammar_forms::runtime {

void put_line(std::string_view label, std::string_view text) {
    std::string line;
    line.reserve(label.size() + text.size() + 1);
    line.append(label).append(text).push_back('\n');
    // Tests for nonzero, not positive: no_progress is -1 and must raise too.
    if (const int error = platform::write_all(platform::stream_type::output, line); error != 0) {
        raise(write_error_type(error));
    }
}

}  // namespace grammar_forms::runtime
