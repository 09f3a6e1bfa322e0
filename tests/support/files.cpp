/*
 * Drains a file's stream buffer into a string.
 */
#include "files.hpp"

#include <fstream>
#include <sstream>

namespace test_support {

std::string read_file(const std::string& path) {
    // Binary mode keeps Windows from turning CR LF into LF.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace test_support
