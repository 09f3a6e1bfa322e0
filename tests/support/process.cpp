#include "process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void become(const launch_type& launch, int out_fd, int err_fd, char** argv, char** envp) {
    if (launch.close_input) close(STDIN_FILENO);
    if (out_fd >= 0) {
        dup2(out_fd, STDOUT_FILENO);
        close(out_fd);
    } else {
        close(STDOUT_FILENO);
    }
    dup2(err_fd, STDERR_FILENO);
    close(err_fd);
    if (launch.file_size_limit) {
        const rlimit limit{static_cast<rlim_t>(*launch.file_size_limit), static_cast<rlim_t>(*launch.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (launch.measure_stack_from) {
        personality(ADDR_NO_RANDOMIZE);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    }
    execvpe(argv[0], argv, envp);
    _exit(127);
}

#if defined(__x86_64__)
// The lowest and highest address of the child's stack mapping.
std::pair<unsigned long, unsigned long> stack_mapping(pid_t child) {
    const std::string proc = "/proc/" + std::to_string(child);
    std::istringstream maps(read_file(proc + "/maps"));
    unsigned long low = 0, high = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("[stack]") == std::string::npos) continue;
        std::sscanf(line.c_str(), "%lx-%lx", &low, &high);
    }
    if (low == 0) throw std::runtime_error("no stack found in " + proc);
    return {low, high};
}

std::string child_memory(pid_t child) { return "/proc/" + std::to_string(child) + "/mem"; }

// Zeroes the child's stack below `below`, so that only what is written from
// now on shows; new stack pages are zero as well.
void clear_stack_below(pid_t child, unsigned long below) {
    const auto [low, high] = stack_mapping(child);
    if (below < low || below > high) throw std::runtime_error("the stack pointer is outside the stack");
    std::ofstream memory(child_memory(child), std::ios::binary | std::ios::in);
    const std::string zeros(below - low, '\0');
    memory.seekp(static_cast<std::streamoff>(low));
    memory.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    if (!memory.flush()) throw std::runtime_error("cannot clear the stack of the child");
}

// The lowest address of the child's stack that is not zero.
unsigned long deepest_written(pid_t child) {
    const auto [low, high] = stack_mapping(child);
    std::ifstream memory(child_memory(child), std::ios::binary);
    std::string bytes(high - low, '\0');
    memory.seekg(static_cast<std::streamoff>(low));
    memory.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!memory) throw std::runtime_error("cannot read the stack of the child");
    const std::size_t deepest = bytes.find_first_not_of('\0');
    return deepest == std::string::npos ? high : low + deepest;
}

// Puts a breakpoint (int3) at `entry` in the stopped child; returns the code
// it replaced.
long set_breakpoint(pid_t child, std::uintptr_t entry) {
    errno = 0;
    const long saved_code = ptrace(PTRACE_PEEKTEXT, child, entry, nullptr);
    if (errno != 0) fail("ptrace PEEKTEXT");
    if (ptrace(PTRACE_POKETEXT, child, entry, (saved_code & ~0xffL) | 0xcc) != 0) fail("ptrace POKETEXT");
    return saved_code;
}

// At the breakpoint: clears the stack below the stack pointer, puts the code
// back and lets the child go on from `entry`; returns the stack pointer.
unsigned long leave_breakpoint(pid_t child, std::uintptr_t entry, long saved_code) {
    user_regs_struct registers{};
    ptrace(PTRACE_GETREGS, child, nullptr, &registers);
    if (registers.rip != entry + 1) throw std::runtime_error("a trap outside the breakpoint");
    clear_stack_below(child, registers.rsp);  // nothing lives below it at a function's entry
    ptrace(PTRACE_POKETEXT, child, entry, saved_code);
    registers.rip = entry;
    ptrace(PTRACE_SETREGS, child, nullptr, &registers);
    return registers.rsp;
}

// Follows the traced child until it ends; it stops first right after exec.
// A breakpoint at `entry` clears the stack below the stack pointer there,
// and on the way out the deepest byte written since gives the stack used
// from `entry` on. Returns the child's wait status.
int trace_to_end(pid_t child, std::uintptr_t entry, long& stack_used) {
    bool execed = false;
    long saved_code = 0;
    unsigned long entry_stack = 0;
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, 0) < 0) {
            if (errno == EINTR) continue;
            fail("waitpid");
        }
        if (!WIFSTOPPED(status)) return status;
        const bool trap = WSTOPSIG(status) == SIGTRAP;
        int deliver = 0;
        if (!execed && trap) {
            execed = true;
            ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            saved_code = set_breakpoint(child, entry);
        } else if (execed && status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            if (entry_stack != 0) stack_used = static_cast<long>(entry_stack - deepest_written(child));
        } else if (execed && trap && entry_stack == 0) {
            entry_stack = leave_breakpoint(child, entry, saved_code);
        } else {
            deliver = WSTOPSIG(status);  // a signal of the child's own
        }
        ptrace(PTRACE_CONT, child, nullptr, deliver);
    }
}
#else
int trace_to_end(pid_t /*child*/, std::uintptr_t /*entry*/, long& /*stack_used*/) {
    throw std::runtime_error("the stack is measured on x86-64 only");
}
#endif

// The file the child's standard output goes to, as `output` asks.
struct output_file_type {
    int fd = -1;             // for the child; -1 for none
    std::string path;        // a captured output's file
    int pipe_reader = -1;    // the test's end of a pipe it drains
    std::size_t filled = 0;  // bytes in that pipe before the child starts
};

output_file_type open_output(output_type output) {
    output_file_type file;
    switch (output) {
        case output_type::captured: {
            char name[] = "/tmp/program-output-XXXXXX";
            file.fd = mkstemp(name);
            if (file.fd < 0) fail("mkstemp");
            file.path = name;
            break;
        }
        case output_type::full_device:
            file.fd = open("/dev/full", O_WRONLY);
            if (file.fd < 0) fail("open /dev/full");
            break;
        case output_type::closed: break;
        case output_type::gone_reader: {
            int ends[2];
            if (pipe(ends) != 0) fail("pipe");
            close(ends[0]);
            file.fd = ends[1];
            break;
        }
        case output_type::full_nonblocking_pipe: {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
            file.pipe_reader = ends[0];
            file.fd = ends[1];
            if (fcntl(file.fd, F_SETFL, O_NONBLOCK) != 0) fail("fcntl");
            const std::string chunk(4096, 'f');
            for (;;) {
                const ssize_t written = write(file.fd, chunk.data(), chunk.size());
                if (written < 0 && errno == EAGAIN) break;
                if (written <= 0) fail("write");
                file.filled += static_cast<std::size_t>(written);
            }
            break;
        }
    }
    return file;
}

// Everything `fd` gives until its end.
std::string read_to_end(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EINTR) continue;
            fail("read");
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

}  // namespace

outcome_type launch(const launch_type& launch) {
    std::vector<std::string> command = launch.command;
    std::vector<char*> argv = pointers_to(command);
    // The texts must outlive the pointers to them, until exec.
    // cppcheck-suppress variableScope
    std::vector<std::string> environment;
    std::vector<char*> envp;
    if (launch.environment) {
        environment = *launch.environment;
        envp = pointers_to(environment);
    }

    const output_file_type out = open_output(launch.output);
    int err_pipe[2];
    if (pipe2(err_pipe, O_CLOEXEC) != 0) fail("pipe");

    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        close(err_pipe[0]);
        const int err_fd = dup(err_pipe[1]);  // without close-on-exec
        become(launch, out.fd, err_fd, argv.data(), launch.environment ? envp.data() : environ);
    }
    close(err_pipe[1]);
    if (out.fd >= 0) close(out.fd);

    outcome_type outcome;
    int status = 0;
    if (out.pipe_reader >= 0) {
        if (launch.before_draining) launch.before_draining();
        outcome.out = read_to_end(out.pipe_reader).substr(out.filled);
        close(out.pipe_reader);
    }
    if (launch.measure_stack_from) {
        try {
            status = trace_to_end(child, *launch.measure_stack_from, outcome.stack_used);
        } catch (...) {
            kill(child, SIGKILL);  // left stopped, it would hold its pipes open
            waitpid(child, nullptr, 0);
            close(err_pipe[0]);
            throw;
        }
    }
    outcome.err = read_to_end(err_pipe[0]);
    close(err_pipe[0]);

    if (!launch.measure_stack_from) {
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) fail("waitpid");
        }
    }
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);

    if (!out.path.empty()) {
        outcome.out = read_file(out.path);
        std::remove(out.path.c_str());
    }
    return outcome;
}

}  // namespace test_support
