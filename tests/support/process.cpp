#include "process.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

namespace {

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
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
    execvpe(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

outcome_type launch(const launch_type& launch) {
    std::vector<std::string> command = launch.command;
    std::vector<char*> argv = pointers_to(command);
    std::vector<std::string> environment;
    std::vector<char*> envp;
    if (launch.environment) {
        environment = *launch.environment;
        envp = pointers_to(environment);
    }

    std::string out_path;
    int out_fd = -1;
    switch (launch.output) {
        case output_type::captured: {
            char name[] = "/tmp/program-output-XXXXXX";
            out_fd = mkstemp(name);
            if (out_fd < 0) fail("mkstemp");
            out_path = name;
            break;
        }
        case output_type::full_device:
            out_fd = open("/dev/full", O_WRONLY);
            if (out_fd < 0) fail("open /dev/full");
            break;
        case output_type::closed:
            break;
        case output_type::gone_reader: {
            int ends[2];
            if (pipe(ends) != 0) fail("pipe");
            close(ends[0]);
            out_fd = ends[1];
            break;
        }
    }
    int err_pipe[2];
    if (pipe2(err_pipe, O_CLOEXEC) != 0) fail("pipe");

    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        close(err_pipe[0]);
        const int err_fd = dup(err_pipe[1]);  // without close-on-exec
        become(launch, out_fd, err_fd, argv.data(), launch.environment ? envp.data() : environ);
    }
    close(err_pipe[1]);
    if (out_fd >= 0) close(out_fd);

    outcome_type outcome;
    char buffer[4096];
    ssize_t count;
    while ((count = read(err_pipe[0], buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EINTR) continue;
            fail("read");
        }
        outcome.err.append(buffer, static_cast<std::size_t>(count));
    }
    close(err_pipe[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) fail("waitpid");
    }
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);

    if (!out_path.empty()) {
        outcome.out = read_file(out_path);
        std::remove(out_path.c_str());
    }
    return outcome;
}

}  // namespace test_support
