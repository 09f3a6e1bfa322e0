// Redirecting one of this process's standard files for the length of a scope,
// to test in-process code that writes to it. On Windows the file's standard
// handle is redirected, which is what the run-time writes to.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

class redirected_file_type {
public:
    // Sends `fd` (1 or 2 on Windows) to a new temporary file, or to `target`
    // when given.
    explicit redirected_file_type(int fd, const char* target = nullptr);
    ~redirected_file_type();
    redirected_file_type(const redirected_file_type&) = delete;
    redirected_file_type& operator=(const redirected_file_type&) = delete;

    // What has been written through the redirection so far.
    std::string written() const;

private:
    int fd_;
    std::intptr_t saved_;  // what stood for the file before: a descriptor, or a handle on Windows
    [[maybe_unused]] std::intptr_t opened_ = -1;  // Windows: the handle standing for it now
    std::string path_;
};

}  // namespace test_support
