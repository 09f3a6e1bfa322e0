#include "failure.hpp"

#include <algorithm>
#include <string_view>

#include "platform.hpp"

namespace runtime {

write_error_type::write_error_type(int error) noexcept : error_(error) {
    // Truncates rather than allocates; the last byte stays the terminating zero.
    std::size_t used = 0;
    for (const std::string_view part : {std::string_view("write to standard output failed: "),
                                        platform::describe_error(error)}) {
        const std::size_t count = std::min(part.size(), message_.size() - 1 - used);
        std::copy_n(part.data(), count, message_.data() + used);
        used += count;
    }
}

}  // namespace runtime
