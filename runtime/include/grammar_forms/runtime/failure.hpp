// Failures: what the programs raise when a check fails or a write does, and
// the one way they are raised.
//
// A failure carries a fixed message and needs no heap to be made or copied.
// Every failure is raised through raise(), which leaves a record for the
// report: even when memory is so short that the C++ run-time cannot make the
// exception object, the report names the failure and gives its traceback.
// The report names a failure by its C++ type, so each kind is a type.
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

// The failure being raised now, and where, for this thread: set by raise()
// from before its exception is made, and by the throw hooks (throw_hooks.cpp)
// as any other throw or rethrow starts, until the exception leaves that call.
// So it is seen exactly while the raising call is still on the stack.
//
// What the record sees: raise(), and every `throw` and `throw;` compiled
// into a program linked with the throw hooks; and every call of
// std::terminate compiled into it while no record is kept, which never
// returns and keeps a record of where it was called until the process ends.
// What it cannot see: a throw inside a shared C++ run-time (its calls to
// throw are not wrapped), nor std::rethrow_exception (it does not go through
// the rethrow call). Nor a failure that a noexcept function stops: the
// exception has left the raising call by the time the program ends, and only
// the address where the record stood is left (last_raising_address()). With g++ that call is still on the
// stack then, unless the raising function has something to clean up (a local
// with a destructor; any function, under ThreadSanitizer): its clean-up runs
// first and unwinds the call. clang's noexcept function catches the failure
// before it ends the program, so the call is gone. On Windows, a rethrow
// that nothing catches never reaches the report: MinGW-w64's unwinder aborts
// the program first.
struct raising_type {
    const std::exception* failure;  // null for a throw outside raise(): the exception itself tells
    const void* return_address;     // in the raising function, just after its call
};

// The record of the failure being raised, or null.
const raising_type* current_raising() noexcept;

// The return address of the last record this thread gave up, or null: any
// record, that of a failure raised and handled while another was on its way
// out included. It names a raising call that is still on the stack only if
// that exception is still on its way out, so it serves only to find such a
// call among the frames on the stack.
const void* last_raising_address() noexcept;

// Keeps the record of one failure for the length of the raising call;
// raise() and the throw hooks alone make one.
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

// Throws a copy of `failure`. Out of line, so that the caller keeps a frame
// of its own, where the traceback starts.
template <class Failure>
    requires std::derived_from<Failure, std::exception> && std::is_nothrow_copy_constructible_v<Failure>
[[noreturn, gnu::noinline]] void raise(const Failure& failure) {
    const raising_scope_type scope(&failure, __builtin_return_address(0));
    throw failure;
}

}  // namespace grammar_forms::runtime
