// POSIX implementation of the run-time's platform calls.
#include "platform.hpp"
#include "strerror_r_description.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <unwind.h>

namespace grammar_forms::runtime::platform {

namespace {

int descriptor(stream_type stream) noexcept { return stream == stream_type::output ? STDOUT_FILENO : STDERR_FILENO; }

void occupy_if_closed(int fd, int flags) noexcept {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    const int opened = open("/dev/null", flags);
    if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
}

// Whether `fd` has become writable; false, with errno set, when poll fails.
bool wait_until_writable(int fd) noexcept {
    pollfd watched{fd, POLLOUT, 0};
    for (;;) {
        if (poll(&watched, 1, -1) >= 0) return true;  // writable, or an error the next write reports
        if (errno != EINTR) return false;
    }
}

// The dispositions prepare_standard_files() replaced, for
// restore_standard_files(). One program runs at a time.
struct replaced_dispositions_type {
    struct sigaction pipe {};
    struct sigaction file_size {};
};
replaced_dispositions_type replaced;

void ignore(int signal, struct sigaction& before) noexcept {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(signal, &ignored, &before);
}

// A non-blocking file that is full makes fflush's one write fail, and glibc
// then drops the buffer: the file blocks for the flush's length instead, as
// write_all() waits, and is given back as it was. The flag belongs to the
// open file, shared with whatever else holds it, for that moment.
void flush_unless_locked(std::FILE* stream) noexcept {
    if (ftrylockfile(stream) != 0) return;
    const int fd = fileno(stream);
    const int flags = fd < 0 ? -1 : fcntl(fd, F_GETFL);
    const bool non_blocking = flags != -1 && (flags & O_NONBLOCK) != 0;
    if (non_blocking) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::fflush(stream);  // the lock is recursive: this thread holds it already
    if (non_blocking) fcntl(fd, F_SETFL, flags);
    funlockfile(stream);
}

struct chain_walk_type {
    std::span<frame_type> frames;
    std::size_t filled = 0;
    bool skipped_self = false;
};

_Unwind_Reason_Code record_frame(_Unwind_Context* context, void* argument) {
    auto& walk = *static_cast<chain_walk_type*>(argument);
    if (!walk.skipped_self) {
        walk.skipped_self = true;  // the frame of capture_call_chain itself
        return _URC_NO_REASON;
    }
    if (walk.filled == walk.frames.size()) return _URC_END_OF_STACK;
    int before_instruction = 0;
    const std::uintptr_t ip = _Unwind_GetIPInfo(context, &before_instruction);
    if (ip == 0) return _URC_END_OF_STACK;
    // A return address can lie past the end of a function whose last
    // instruction is a call that never returns; one byte back is inside the
    // call itself.
    const std::uintptr_t call = before_instruction != 0 ? ip : ip - 1;
    // The unwinder looks a function up by a return address, one byte past.
    const void* function = _Unwind_FindEnclosingFunction(reinterpret_cast<void*>(call + 1));
    walk.frames[walk.filled++] = {call, function};
    return _URC_NO_REASON;
}

}  // namespace

void prepare_standard_files() noexcept {
    occupy_if_closed(STDIN_FILENO, O_RDONLY);
    occupy_if_closed(STDOUT_FILENO, O_RDONLY);
    occupy_if_closed(STDERR_FILENO, O_WRONLY);
    ignore(SIGPIPE, replaced.pipe);
    ignore(SIGXFSZ, replaced.file_size);
}

void restore_standard_files() noexcept {
    sigaction(SIGPIPE, &replaced.pipe, nullptr);
    sigaction(SIGXFSZ, &replaced.file_size, nullptr);
}

void flush_standard_streams() noexcept {
    flush_unless_locked(stdout);
    flush_unless_locked(stderr);
}

int write_all(stream_type stream, std::string_view bytes) noexcept {
    const int fd = descriptor(stream);
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // A non-blocking file that is full for now: wait until it takes
            // bytes again, as a blocking one would. EWOULDBLOCK is EAGAIN on
            // Linux, and tested on its own only where it is not.
            if ((errno == EAGAIN || (EWOULDBLOCK != EAGAIN && errno == EWOULDBLOCK)) && wait_until_writable(fd))
                continue;
            return errno;
        }
        if (written == 0) return no_progress;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::string_view describe_error(int error) noexcept {
    if (error == no_progress) return "the system took no bytes and reported no error";
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    // Unlike strerror, this neither allocates nor consults the locale.
    const char* description = strerrordesc_np(error);
#else
    // The buffer is static so that the text outlives the call, and the stack
    // stays as small as on glibc; the caller copies it at once.
    static std::array<char, 128> buffer{};
    const char* description = strerror_r_description(error, buffer);
#endif
    return description != nullptr ? description : "Unknown error";
}

std::size_t capture_call_chain(std::span<frame_type> frames) noexcept {
    chain_walk_type walk{frames};
    _Unwind_Backtrace(record_frame, &walk);
    return walk.filled;
}

void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept {
    // Some C libraries refuse an alignment below a pointer's size.
    alignment = std::max(alignment, alignof(std::max_align_t));
    // aligned_alloc asks for a multiple of the alignment.
    const std::size_t rounded = size == 0 ? alignment : (size + alignment - 1) / alignment * alignment;
    return rounded < size ? nullptr : std::aligned_alloc(alignment, rounded);
}

// NOLINTNEXTLINE(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory): the other half of aligned_alloc
void release_aligned(void* memory) noexcept { std::free(memory); }

void exit_now(int status) noexcept { std::_Exit(status); }

}  // namespace grammar_forms::runtime::platform
