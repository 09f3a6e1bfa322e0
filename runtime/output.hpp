// Standard output, one whole line at a time.
//
// Output is unbuffered: each line reaches the system in a single write,
// before the next one is built. A failed write raises write_error_type;
// the lines written before it stay written.
#pragma once

#include <string_view>

namespace runtime {

// Writes `label`, `text` and a line feed to standard output in one write.
void put_line(std::string_view label, std::string_view text = {});

}  // namespace runtime
