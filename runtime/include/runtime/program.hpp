// The life of a whole program: start-up, the main procedure, clean-up, and
// the report of a failure that nothing handled.
//
// A program is a list of units, started in order and cleaned up in reverse
// order, and a main procedure. A failure that escapes the main procedure (or
// a unit's start-up) is not caught: it reaches the run-time's handler while
// the call chain that raised it is still on the stack. The handler makes the
// report first (that chain, the failure's name, and its message, cut to 2048
// bytes), in storage of its own, so that nothing in it lives in memory a
// unit owns; then it runs the clean-up of every unit that started and is not
// cleaned up yet, writes the report to standard error and ends the process
// with status 1. A failure inside the handler, in a clean-up say, ends the
// process at once with the same report and status.
//
// The clean-up runs at most once, on one thread, in reverse order: the thread
// that takes it first owns it until the process ends, main_program's once
// `run` has returned, or the handler's of a failure before that. A unit's
// clean-up that fails during the normal clean-up is a failure as any other:
// it is reported after the units left are cleaned up. The first failure is
// the one reported, and a failure on another thread while main_program
// cleans up is reported at once, ending the process with the rest of the
// clean-up undone, since main_program's thread may be waiting for it (a unit
// joining a thread, say). A failure after the first waits for the process to
// end, which the handler of the first sees to; should a clean-up that handler
// runs wait for the later one's thread, the process waits for ever.
#pragma once

#include <cstddef>
#include <span>

#include "runtime/failure.hpp"

namespace runtime {

// A unit was started again without a clean-up in between; the unit stays as
// it was.
class started_twice_error_type : public failure_type {
public:
    started_twice_error_type() noexcept : failure_type("unit already started") {}
};

struct unit_type {
    void (*start_up)();           // makes the unit's program-lifetime objects
    void (*clean_up)() noexcept;  // releases them; writes nothing
};

// A program's units started for the length of a scope and cleaned up in
// reverse order at its end, as main_program does around `run`: for hosts
// that use a program's units within a main of their own (a program built on
// the forms, the tests, tools, benchmarks and fuzzers).
//
// Should a unit's start-up fail, the units started before it are cleaned up
// in reverse order, and the failure goes on.
class started_units_type {
public:
    explicit started_units_type(std::span<const unit_type> units);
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
// reverse order. Returns the exit status 0; after an uncaught failure it does
// not return, and the process ends with status 1.
int main_program(std::span<const unit_type> units, void (*run)());

}  // namespace runtime
