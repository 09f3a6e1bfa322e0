// Running a built program as a child process, with its standard files set up
// the way a test needs, and collecting what it wrote and how it ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files.hpp"

namespace test_support {

enum class output_type {
    captured,     // a regular file, read back afterwards
    full_device,  // /dev/full
    closed,       // no standard output at all
    gone_reader,  // a pipe whose reading end is already closed
    // A non-blocking pipe, full when the program starts, that the test drains
    // only once before_draining returns; what the program wrote is captured.
    full_nonblocking_pipe,
};

struct launch_type {
    std::vector<std::string> command;                                    // program (searched in PATH), then arguments
    std::optional<std::vector<std::string>> environment = std::nullopt;  // the caller's when not given
    output_type output = output_type::captured;
    bool close_input = false;
    std::optional<long> file_size_limit = std::nullopt;  // bytes, for every file the child writes
    std::function<void()> before_draining = nullptr;     // with full_nonblocking_pipe: waits for the moment
    // Trace the child (ptrace) to measure the stack it uses from the entry
    // of the function at this address on (x86-64 only): its main, say.
    std::optional<std::uintptr_t> measure_stack_from = std::nullopt;
};

struct outcome_type {
    std::string out;       // standard output, when captured
    std::string err;       // standard error, always captured (through a pipe)
    int exit_status = -1;  // -1 when ended by a signal
    int signal = 0;
    long stack_used = -1;  // bytes below the stack pointer at that entry, with measure_stack_from
};

outcome_type launch(const launch_type& launch);

}  // namespace test_support
