// Standard output, one whole line at a time: the programs' listing, and
// anything a host of the units writes beside it.
//
// Example:
//   grammar_forms::runtime::put_line("List := ", "item , List | item");
//   grammar_forms::runtime::put_line("Grammar:");
//
#pragma once

#include <string_view>

#include "grammar_forms/runtime/failure.hpp"  // write_error_type

namespace grammar_forms::runtime {

// Writes `label`, `text` and a line feed to standard output in one write,
// before it returns. A write that the system takes in part is finished in
// the next, and a full non-blocking standard output is waited on. A failed
// write raises write_error_type; the lines written before it stay written.
//
// The line goes past C stdio and the standard streams: text that the host
// left in stdout's buffer (printf, or std::cout, which writes through C
// stdio unless sync_with_stdio(false) unties it) comes out after the lines
// put later, when stdout is next flushed. A host that mixes the two flushes
// stdout before each put_line.
void put_line(std::string_view label, std::string_view text = {});

}  // namespace grammar_forms::runtime
