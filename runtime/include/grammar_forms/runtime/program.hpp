// The life of a whole program: start-up, the main procedure, clean-up, and
// the report of a failure that nothing handled.
//
// A program is a list of units, started in order and cleaned up in reverse
// order, and a main procedure. A failure that escapes the main procedure (or
// a unit's start-up) is not caught: it reaches the run-time's handler while
// the call chain that raised it is still on the stack. The handler makes the
// report first (that chain, the failure's name, and its message, cut to 2048
// bytes), in storage of its own, so that nothing in it lives in memory a
// unit owns; then it flushes what the host left in C stdio's standard
// streams, runs the clean-up of every unit that started and is not cleaned
// up yet, writes the report to standard error and ends the process with
// status 1. A failure inside the handler, in a clean-up say, ends the
// process at once with the same report and status.
//
// Threads. The units are cleaned up on main_program's own thread alone,
// whether `run` returned or failed. A failure on any other thread, while
// `run` runs or during the clean-up, is reported at once and ends the
// process; its handler cleans nothing up, since main_program's thread may
// still be using what the units own, or be waiting for the failing thread.
// main_program's thread goes on meanwhile, and may run the units' clean-up
// beside the report: the message of a failure on another thread must not
// live in memory that a unit's clean-up releases. The first failure is the
// one reported; a later one, on any thread, waits for the process to end,
// which the first one's handler sees to. Should a clean-up that handler runs
// wait for the later failure's thread, the process waits for ever.
//
// Output. grammar_forms::runtime::put_line writes each line to standard output at once,
// past C stdio and the standard streams: text that the host left in
// stdout's buffer (printf, or std::cout and std::wcout, which write
// through C stdio unless the host unties them with sync_with_stdio(false))
// comes out after the lines put later, when stdout is next flushed. A host
// that mixes the two flushes stdout before each put_line. After an uncaught
// failure, the handler flushes stdout and stderr before the clean-up, each
// unless another thread holds it locked at that moment, so that nothing the
// host wrote through them is lost; it does not wait for such a thread
// (on Windows, whose C run-time cannot try a lock, it does). The
// buffers of standard streams untied from C stdio, and of files the host
// opened, are the host's to flush.
//
// What main_program changes in the process, for as long as it runs:
// - the terminate handler is the run-time's, which makes the report;
// - SIGPIPE and SIGXFSZ are ignored (POSIX), so that a reader gone away or a
//   file-size limit fails a write instead of ending the process.
// Both are given back as they were when it returns, or when a failure that
// the host catches leaves it (having cleaned up the units). One change
// stays:
// - a standard file (0, 1 or 2) that was closed is opened on the null
//   device (standard output read-only, so that writes to it still fail), so
//   that no file opened later takes its number; the host may have opened
//   files since, so closing it again could not give the number back to
//   "closed".
// An uncaught failure ends the process with std::_Exit: no destructor of a
// static object, no atexit function.
//
// Hosts with a main of their own that start a program's units with
// started_units_type get none of the above: no handler is installed, and a
// failure that escapes their main goes to the C++ run-time's own handler,
// which ends the process without the report.
#pragma once

#include <cstddef>
#include <span>

#include "grammar_forms/runtime/failure.hpp"

namespace grammar_forms::runtime {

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
// in reverse order, and the failure goes on. A unit with a null procedure
// raises null_procedure_error_type before any unit starts.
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
// reverse order, and gives back what it changed. Returns the exit status 0;
// after an uncaught failure it does not return, and the process ends with
// status 1. A null procedure is reported as such before any unit starts; a
// call while another runs raises program_running_error_type in its caller.
int main_program(std::span<const unit_type> units, void (*run)());

}  // namespace grammar_forms::runtime
