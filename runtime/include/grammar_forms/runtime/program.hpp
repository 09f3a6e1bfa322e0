// A program's units, started in order and cleaned up in reverse order: for
// the length of a scope with started_units_type, as a container holds what
// it owns, or around a main procedure with main_program, which also reports
// a failure that nothing handled.
//
// Example:
//   const grammar_forms::runtime::unit_type units[] = {{[] {}, []() noexcept {}}};
//   {
//       const grammar_forms::runtime::started_units_type started(units);
//       grammar_forms::runtime::put_line("the units run until the end of this scope");
//   }
//   (void)grammar_forms::runtime::main_program(units, [] { grammar_forms::runtime::put_line("run"); });
//
#pragma once

#include <cstddef>
#include <ranges>
#include <span>

#include "grammar_forms/runtime/failure.hpp"

namespace grammar_forms::runtime {

struct unit_type {
    void (*start_up)();           // makes the unit's program-lifetime objects
    void (*clean_up)() noexcept;  // releases them; writes nothing
};

// A program's units started when it is made and cleaned up in reverse order
// when it goes: for hosts with a main of their own. It links nothing of
// main_program's: no handler is installed, and a failure that escapes the
// host's main goes to the C++ run-time's own handler, which ends the process
// without the report.
//
// The units are read again as it goes, from what it was given: that must
// outlive it. A temporary container is refused (its constructor is
// deleted); a named container, an array, or a span of storage that outlives
// the object (a form's run::units()) is taken. A span is a view and is taken
// as it is: one made by hand over a temporary container still compiles, and
// leaves the object reading freed memory.
//
// Should a unit's start-up fail, the units started before it are cleaned up
// in reverse order, and the failure goes on. A unit with a null procedure
// raises null_procedure_error_type before any unit starts.
class started_units_type {
public:
    explicit started_units_type(std::span<const unit_type> units);
    // NOLINTBEGIN(bugprone-forwarding-reference-overload): deleted, and there is no move to hide
    template <class container_type>
        requires(!std::ranges::borrowed_range<container_type>)
    explicit started_units_type(container_type&& units) = delete;
    // NOLINTEND(bugprone-forwarding-reference-overload)
    ~started_units_type();
    started_units_type(const started_units_type&) = delete;
    started_units_type& operator=(const started_units_type&) = delete;

private:
    // `units`, of which the first `started` have started.
    started_units_type(std::span<const unit_type> units, std::size_t started) noexcept
        : units_(units), started_(started) {}

    std::span<const unit_type> units_;
    std::size_t started_;  // how many of units_, from the first, started
};

// Runs the program: the run-time's start-up (standard files, failure
// handling), each unit's start-up, `run`, then each unit's clean-up in
// reverse order, and gives back what it changed. Returns the exit status 0.
// A null procedure is reported as such before any unit starts; a call while
// another runs raises program_running_error_type in its caller.
//
// A failure that escapes `run` (or a unit's start-up) is not caught: it
// reaches the run-time's handler while the call chain that raised it is
// still on the stack. The handler makes the report first (that chain, the
// failure's name, and its message, cut to 2048 bytes), in storage of its
// own, so that nothing in it lives in memory a unit owns; then it flushes
// what the host left in C stdio's stdout and stderr, unless another thread
// holds the stream locked, waiting for a full non-blocking standard output
// to take it; runs the clean-up of every unit that started and is not
// cleaned up yet; writes the report to standard error and ends the process
// with status 1, by std::_Exit (no destructor of a static object, no atexit
// function). A failure inside the handler, in a clean-up say, ends the
// process at once with the same report and status. Buffers of standard
// streams untied from C stdio, and of files the host opened, are the host's
// to flush.
//
// Threads. The units are cleaned up on main_program's own thread alone. A
// failure on any other thread, while `run` runs or during the clean-up, is
// reported at once and ends the process without the clean-up, since
// main_program's thread may still be using what the units own: the message
// of such a failure must not live in memory that a unit's clean-up
// releases. The first failure is the one reported; a later one, on any
// thread, waits for the process to end. Should a clean-up that the first
// failure's handler runs wait for the later failure's thread, the process
// waits for ever.
//
// What it changes in the process while it runs, and gives back when it
// returns or a failure that the host catches leaves it (having cleaned up
// the units): the terminate handler is the run-time's; SIGPIPE and SIGXFSZ
// are ignored (POSIX), so that a reader gone away or a file-size limit fails
// a write instead of ending the process. One change stays: a standard file
// (0, 1 or 2) that was closed is opened on the null device (standard output
// read-only, so that writes to it still fail), so that no file opened later
// takes its number.
int main_program(std::span<const unit_type> units, void (*run)());

// A unit was started again without a clean-up in between; the unit stays as
// it was.
class started_twice_error_type : public failure_type {
public:
    started_twice_error_type() noexcept : failure_type("unit already started") {}
};

// main_program was called while another call of it runs, from `run` say;
// the running program goes on as it was.
class program_running_error_type : public failure_type {
public:
    program_running_error_type() noexcept : failure_type("main_program already running") {}
};

// A program's procedure is null: `run`, or a unit's start-up or clean-up.
// Checked for every unit before any starts, so nothing has started.
class null_procedure_error_type : public failure_type {
public:
    null_procedure_error_type() noexcept : failure_type("null procedure") {}
};

}  // namespace grammar_forms::runtime
