// Windows implementation of the run-time's platform calls.
//
// The standard files are written with WriteFile, as text: each line feed
// goes out as a carriage return and a line feed, and a line goes out in one
// write. The C run-time's descriptors and buffers are not used.
#include "platform-windows.hpp"
#include "platform.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>

#include <malloc.h>
#include <windows.h>

namespace grammar_forms::runtime::platform {

namespace {

bool is_open(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

void occupy_if_closed(DWORD standard, DWORD access) noexcept {
    if (is_open(GetStdHandle(standard))) return;
    HANDLE null_device = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (is_open(null_device)) SetStdHandle(standard, null_device);
}

// Hands all of `size` bytes to `handle`; 0, an error number or no_progress.
int write_whole(HANDLE handle, const char* data, std::size_t size) noexcept {
    while (size > 0) {
        DWORD written = 0;
        // A size past DWORD's range goes in parts, not cut down to its low bits.
        const auto part = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
        if (WriteFile(handle, data, part, &written, nullptr) == 0) {
            const DWORD error = GetLastError();
            return error != ERROR_SUCCESS ? static_cast<int>(error) : no_progress;
        }
        if (written == 0) return no_progress;
        data += written;
        size -= written;
    }
    return 0;
}

// Translates as much of the front of `bytes` as fits into `text`, takes it
// off `bytes`, and returns how much of `text` it filled.
std::size_t translate(std::string_view& bytes, std::span<char> text) noexcept {
    std::size_t used = 0;
    while (!bytes.empty()) {
        const bool line_feed = bytes.front() == '\n';
        if (text.size() - used < (line_feed ? 2U : 1U)) break;
        if (line_feed) text[used++] = '\r';
        text[used++] = bytes.front();
        bytes.remove_prefix(1);
    }
    return used;
}

}  // namespace

void prepare_standard_files() noexcept {
    // There is no SIGPIPE here: a write to a pipe without a reader fails.
    occupy_if_closed(STD_INPUT_HANDLE, GENERIC_READ);
    occupy_if_closed(STD_OUTPUT_HANDLE, GENERIC_READ);
    occupy_if_closed(STD_ERROR_HANDLE, GENERIC_WRITE);
}

// Nothing to give back: prepare_standard_files() changes no disposition here.
void restore_standard_files() noexcept {}

// The C run-time here has no way to try a stream's lock: a stream that
// another thread holds locked is waited for.
void flush_standard_streams() noexcept {
    std::fflush(stdout);
    std::fflush(stderr);
}

int write_all(stream_type stream, std::string_view bytes) noexcept {
    HANDLE handle = GetStdHandle(stream == stream_type::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    const std::size_t size = bytes.size() + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    std::array<char, fixed_text_size> fixed_text{};
    std::span<char> text = fixed_text;
    char* whole_text = nullptr;
    if (size > text.size()) {
        whole_text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size));
        if (whole_text != nullptr) text = {whole_text, size};
    }
    // Without memory for the whole text, it goes out a fixed buffer at a
    // time: several writes are better than none.
    int error = 0;
    while (error == 0 && !bytes.empty()) {
        const std::size_t used = translate(bytes, text);
        error = write_whole(handle, text.data(), used);
    }
    if (whole_text != nullptr) HeapFree(GetProcessHeap(), 0, whole_text);
    return error;
}

std::string_view describe_error(int error) noexcept {
    if (error == no_progress) return "the system took no bytes and reported no error";
    // The system's own text, without its closing full stop and line break. A
    // failure copies it at once, and only one is made at a time.
    static std::array<char, 256> description{};
    constexpr DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    DWORD length = 0;
    for (const DWORD language : {DWORD{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)}, DWORD{0}}) {
        length = FormatMessageA(flags, nullptr, static_cast<DWORD>(error), language, description.data(),
                                static_cast<DWORD>(description.size()), nullptr);
        if (length != 0) break;
    }
    while (length > 0 && (description[length - 1] == ' ' || description[length - 1] == '.' ||
                          description[length - 1] == '\r' || description[length - 1] == '\n')) {
        --length;
    }
    return length != 0 ? std::string_view(description.data(), length) : "Unknown error";
}

std::size_t capture_call_chain(std::span<frame_type> frames) noexcept {
    std::array<void*, 32> batch{};
    std::size_t filled = 0;
    while (filled < frames.size()) {
        const auto wanted = static_cast<DWORD>(std::min(batch.size(), frames.size() - filled));
        // Skips this function's own frame and those already filled.
        const USHORT got = RtlCaptureStackBackTrace(static_cast<DWORD>(1 + filled), wanted, batch.data(), nullptr);
        for (USHORT i = 0; i < got; ++i) {
            // One byte back from the return address is inside the call.
            const std::uintptr_t call = reinterpret_cast<std::uintptr_t>(batch[i]) - 1;
            DWORD64 image_base = 0;
            const PRUNTIME_FUNCTION entry = RtlLookupFunctionEntry(call, &image_base, nullptr);
            const void* function =
                entry != nullptr ? reinterpret_cast<const void*>(image_base + entry->BeginAddress) : nullptr;
            frames[filled++] = {call, function};
        }
        if (got < wanted) break;
    }
    return filled;
}

void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept {
    return _aligned_malloc(size == 0 ? 1 : size, alignment);
}

void release_aligned(void* memory) noexcept { _aligned_free(memory); }

void exit_now(int status) noexcept { std::_Exit(status); }

}  // namespace grammar_forms::runtime::platform
