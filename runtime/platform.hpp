// The run-time's one contact with the operating system: the standard files,
// signal dispositions, traceback capture, memory aligned beyond malloc's, and
// process exit. platform-posix.cpp and platform-windows.cpp implement it.
//
// Apart from the aligned memory itself, nothing here needs the heap, so the
// failure report can rely on all of it after memory has run out: on Windows
// write_all() asks it for room for long text, and does without when it gets
// none. Porting the programs means porting this unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace grammar_forms::runtime::platform {

enum class stream_type { output, error };

// Makes the standard files safe to use: a closed one is reopened on the null
// device so that no later file can take its number (a closed standard output
// is reopened read-only, so writes to it still fail), standard output stays
// in text mode, and a reader that has gone away or a file-size limit makes a
// write fail instead of killing the process.
void prepare_standard_files() noexcept;

// Gives back what the last prepare_standard_files() changed that can be
// given back: how the process takes a reader gone away and a file-size limit.
void restore_standard_files() noexcept;

// Flushes C stdio's stdout and stderr, each unless another thread holds it
// locked now: it waits for no thread. A full non-blocking file is waited on
// until it takes the buffer. On Windows, whose C run-time cannot try a lock,
// it waits for such a thread, and flushes as fflush does.
void flush_standard_streams() noexcept;

// write_all()'s error when a write took no bytes and reported no error:
// trying again could go on for ever.
inline constexpr int no_progress = -1;

// Hands all of `bytes` to the stream in one write, and what the system
// leaves of a write in the next. An interrupted write is made again, and a
// non-blocking file that is full for now is waited on until it takes bytes.
// On Windows each line feed goes out as a carriage return and a line feed,
// and the text so translated is written from a fixed buffer of 2048 bytes,
// or from memory taken from the heap when it is longer; should that memory
// not be had, the longer text goes out 2048 bytes or fewer at a time.
// Returns 0, or the error number of the write that failed, or no_progress.
int write_all(stream_type stream, std::string_view bytes) noexcept;

// A short English description of a system error number or of no_progress.
std::string_view describe_error(int error) noexcept;

struct frame_type {
    std::uintptr_t call_address;  // inside the call instruction of the frame
    const void* function;         // start of the enclosing function, or null
};

// Fills `frames` with the current call chain, innermost first, starting at
// the caller of this function; returns how many frames were filled.
std::size_t capture_call_chain(std::span<frame_type> frames) noexcept;

// Memory aligned to a power-of-two `alignment` and to at least what malloc
// gives, or null; it goes back through release_aligned() alone.
void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept;
void release_aligned(void* memory) noexcept;

// Ends the process at once: no clean-up, no flushing.
[[noreturn]] void exit_now(int status) noexcept;

}  // namespace grammar_forms::runtime::platform
