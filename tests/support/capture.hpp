// Redirecting one of this process's standard files for the length of a scope,
// to test in-process code that writes to it.
#pragma once

#include <string>

namespace test_support {

class redirected_file_type {
public:
    // Sends `fd` to a new temporary file, or to `target` when given.
    explicit redirected_file_type(int fd, const char* target = nullptr);
    ~redirected_file_type();
    redirected_file_type(const redirected_file_type&) = delete;
    redirected_file_type& operator=(const redirected_file_type&) = delete;

    // What has been written through the redirection so far.
    std::string written() const;

private:
    int fd_;
    int saved_;
    std::string path_;
};

}  // namespace test_support
