// Files that tests read back whole.
#pragma once

#include <string>

namespace test_support {

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace test_support
