// Redirecting one of this process's standard files for the length of a scope,
// or until restore(), to test in-process code that writes to it. On Windows
// the file's standard handle is redirected, which is what the run-time writes
// to.
//
// GoogleTest writes what it says of a failure to standard output as the
// failure happens. On POSIX systems that text would go into the redirection
// and never reach the log (on Windows the C run-time's stdout keeps the
// handle it started with), so a test that redirects standard output restores
// it before it checks anything.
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

    // Ends the redirection now rather than at the end of the scope; what was
    // written through it can still be read. Once is enough: a second call
    // does nothing.
    void restore();

    // What has been written through the redirection so far, or until it was
    // restored.
    std::string written() const;

private:
    int fd_;
    std::intptr_t saved_;  // what stood for the file before: a descriptor, or a handle on Windows
    [[maybe_unused]] std::intptr_t opened_ = -1;  // Windows: the handle standing for it now
    std::string path_;
    bool redirecting_ = true;
};

}  // namespace test_support
