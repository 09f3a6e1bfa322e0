// Failures: what the programs raise when a check fails or a write does, and
// the one way they are raised, raise(). A failure carries a fixed message
// and needs no heap to be made or copied; the report names it by its C++
// type, so each kind of failure is a type of its own.
//
// Example:
//   try {
//       grammar_forms::runtime::raise(grammar_forms::runtime::failure_type("access check failed"));
//   } catch (const grammar_forms::runtime::failure_type& failure) {
//       (void)failure.what();
//   }
//
#pragma once

// Every public header of the run-time and the forms includes this one, so
// that a build without what the run-time relies on stops here, saying why,
// and not in a crash without a report.
#if !defined(__cpp_rtti) && !defined(__GXX_RTTI)
#error \
    "grammar_forms needs RTTI: a failure's report names its kind by its C++ type, and raw_form's assign() compares kinds by theirs; build without -fno-rtti"
#endif
#if !defined(__cpp_exceptions) && !defined(__EXCEPTIONS)
#error \
    "grammar_forms needs C++ exceptions: every failure is raised as one, through grammar_forms::runtime::raise(); build without -fno-exceptions"
#endif

#include <array>
#include <concepts>
#include <exception>
#include <type_traits>

namespace grammar_forms::runtime {

class failure_type : public std::exception {
public:
    // `message` must outlive the failure: in practice a string literal.
    explicit failure_type(const char* message) noexcept : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

// A write to standard output failed, or made no progress; the message says
// why.
class write_error_type : public std::exception {
public:
    explicit write_error_type(int error) noexcept;
    const char* what() const noexcept override { return message_.data(); }
    int error() const noexcept { return error_; }  // a system error number, or platform::no_progress

private:
    int error_;
    std::array<char, 96> message_{};
};

// The record for the report, kept by raise() and the run-time's throw hooks
// alone; docs/runtime.md says which throws it sees.
namespace detail {

// The failure being raised now on this thread, and where.
struct raising_type {
    const std::exception* failure;  // null for a throw outside raise(): the exception itself tells
    const void* return_address;     // in the raising function, just after its call
};

// This thread's record of the failure being raised, or null: set from
// before its exception is made until the exception leaves the raising call.
const raising_type* current_raising() noexcept;

// The return address of the last record this thread gave up, or null.
const void* last_raising_address() noexcept;

// Keeps this thread's record of one failure for the length of the raising
// call.
class raising_scope_type {
public:
    raising_scope_type(const std::exception* failure, const void* return_address) noexcept;
    ~raising_scope_type();
    raising_scope_type(const raising_scope_type&) = delete;
    raising_scope_type& operator=(const raising_scope_type&) = delete;

private:
    raising_type record_;
    const raising_type* outer_;
};

}  // namespace detail

// Throws a copy of `failure`, leaving a record for the report: even when
// memory is so short that the C++ run-time cannot make the exception
// object, the report names the failure and gives its traceback. Out of
// line, so that the caller keeps a frame of its own, where the traceback
// starts.
template <class Failure>
    requires std::derived_from<Failure, std::exception> && std::is_nothrow_copy_constructible_v<Failure>
[[noreturn, gnu::noinline]] void raise(const Failure& failure) {
    const detail::raising_scope_type scope(&failure, __builtin_return_address(0));
    throw failure;
}

}  // namespace grammar_forms::runtime
