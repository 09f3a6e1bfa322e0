// Standard output, one whole line at a time.
//
// Output is unbuffered: each line reaches the system in a single write,
// before the next one is built. It takes more only when the system takes
// part of a write, or on Windows when a line of more than 2048 bytes as text
// finds no memory to be translated in (platform::write_all()). A failed
// write raises write_error_type; the lines written before it stay written.
#pragma once

#include <string_view>

#include "grammar_forms/runtime/failure.hpp"  // write_error_type

namespace grammar_forms::runtime {

// Writes `label`, `text` and a line feed to standard output in one write.
void put_line(std::string_view label, std::string_view text = {});

}  // namespace grammar_forms::runtime
