// Failures: what the programs raise when a check fails or a write does.
//
// A failure carries a fixed message and needs no heap to be made or copied,
// so it can be raised and reported after memory has run out. The report
// names a failure by its C++ type, so each kind of failure is a type.
#pragma once

#include <array>
#include <exception>

namespace runtime {

class failure_type : public std::exception {
public:
    // `message` must outlive the failure: in practice a string literal.
    explicit failure_type(const char* message) noexcept : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

// A write to standard output failed; the message gives the system's reason.
class write_error_type : public std::exception {
public:
    explicit write_error_type(int error) noexcept;
    const char* what() const noexcept override { return message_.data(); }
    int error() const noexcept { return error_; }

private:
    int error_;
    std::array<char, 96> message_{};
};

}  // namespace runtime
