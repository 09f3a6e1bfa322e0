// write_all() on Windows, with WriteFile and HeapAlloc stood in for and
// HeapFree counted: a line goes out translated in one write, what a partial
// write leaves goes out next, a failed write gives its error, every block
// taken for long text goes back, and without memory long text goes out a
// fixed buffer at a time.
//
// This program is linked with --wrap for the three functions' import
// pointers (tests/CMakeLists.txt): each call of them anywhere in it, the
// run-time's among them, goes through the pointers defined here, which a
// test points at its stand-ins for its length.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include "grammar_forms/runtime/output.hpp"
#include "runtime/platform-windows.hpp"
#include "runtime/platform.hpp"
#include "runtime/report.hpp"
#include "support/capture.hpp"
#include "support/listing.hpp"

// NOLINTBEGIN(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
extern "C" {
// The system's own functions: the import pointers, as the linker renames them.
extern decltype(&WriteFile) __real___imp_WriteFile;
extern decltype(&HeapAlloc) __real___imp_HeapAlloc;
extern decltype(&HeapFree) __real___imp_HeapFree;
}
// NOLINTEND(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)

namespace {

BOOL WINAPI system_write_file(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    return __real___imp_WriteFile(file, data, size, written, overlapped);
}

LPVOID WINAPI system_heap_alloc(HANDLE heap, DWORD flags, SIZE_T size) {
    return __real___imp_HeapAlloc(heap, flags, size);
}

BOOL WINAPI system_heap_free(HANDLE heap, DWORD flags, LPVOID block) {
    return __real___imp_HeapFree(heap, flags, block);
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
extern "C" {
// What every call of WriteFile, HeapAlloc and HeapFree in this program goes
// through: the system's own, but while a test stands in for them.
decltype(&WriteFile) __wrap___imp_WriteFile = system_write_file;
decltype(&HeapAlloc) __wrap___imp_HeapAlloc = system_heap_alloc;
decltype(&HeapFree) __wrap___imp_HeapFree = system_heap_free;
}
// NOLINTEND(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)

namespace {

using grammar_forms::runtime::platform::fixed_text_size;
using grammar_forms::runtime::platform::no_progress;
using grammar_forms::runtime::platform::stream_type;
using grammar_forms::runtime::platform::write_all;
using test_support::as_written;
using test_support::redirected_file_type;

// How the keeping stand-in's file takes writes: at most `first` bytes of the
// first, at most `then` of each later one. With `refuses`, a write it takes
// nothing of fails with `error` as the last error.
struct file_behaviour_type {
    DWORD first = MAXDWORD;
    DWORD then = MAXDWORD;
    bool refuses = false;
    DWORD error = ERROR_SUCCESS;
};

// What the stand-ins saw and kept.
struct record_type {
    file_behaviour_type behaviour;
    std::vector<DWORD> offered;  // the size of each write, in order
    std::string file;            // what the keeping stand-in took
    int allocations = 0;         // the times memory was asked for
    std::vector<void*> blocks;   // what the counting stand-in gave, in order
    std::vector<void*> freed;    // what went back through HeapFree, in order
};

record_type record;

// A file of its own, which takes writes as the record's behaviour says.
BOOL WINAPI keeping_write_file(HANDLE /*file*/, LPCVOID data, DWORD size, LPDWORD written,
                               LPOVERLAPPED /*overlapped*/) {
    const bool first = record.offered.empty();
    record.offered.push_back(size);
    // Far more writes than any test makes: a writer that would try for ever
    // is stopped, and fails its test.
    if (record.offered.size() > 1000) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    const DWORD taken = std::min(size, first ? record.behaviour.first : record.behaviour.then);
    *written = taken;
    if (taken == 0 && record.behaviour.refuses) {
        SetLastError(record.behaviour.error);
        return FALSE;
    }
    record.file.append(static_cast<const char*>(data), taken);
    return TRUE;
}

// The system's own WriteFile, counted.
BOOL WINAPI counting_write_file(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    record.offered.push_back(size);
    return system_write_file(file, data, size, written, overlapped);
}

LPVOID WINAPI counting_heap_alloc(HANDLE heap, DWORD flags, SIZE_T size) {
    ++record.allocations;
    void* block = system_heap_alloc(heap, flags, size);
    if (block != nullptr) record.blocks.push_back(block);
    return block;
}

BOOL WINAPI counting_heap_free(HANDLE heap, DWORD flags, LPVOID block) {
    record.freed.push_back(block);
    return system_heap_free(heap, flags, block);
}

LPVOID WINAPI refusing_heap_alloc(HANDLE /*heap*/, DWORD /*flags*/, SIZE_T /*size*/) {
    ++record.allocations;
    return nullptr;
}

// The system as a test sets it up, for the length of a scope: WriteFile and
// HeapAlloc stood in for, HeapFree counted, and a fresh record.
class system_type {
public:
    system_type(decltype(&WriteFile) write_file, decltype(&HeapAlloc) heap_alloc)
        : saved_write_file_(__wrap___imp_WriteFile),
          saved_heap_alloc_(__wrap___imp_HeapAlloc),
          saved_heap_free_(__wrap___imp_HeapFree) {
        record = {};
        __wrap___imp_WriteFile = write_file;
        __wrap___imp_HeapAlloc = heap_alloc;
        __wrap___imp_HeapFree = counting_heap_free;
    }
    ~system_type() {
        __wrap___imp_WriteFile = saved_write_file_;
        __wrap___imp_HeapAlloc = saved_heap_alloc_;
        __wrap___imp_HeapFree = saved_heap_free_;
    }
    system_type(const system_type&) = delete;
    system_type& operator=(const system_type&) = delete;

private:
    decltype(&WriteFile) saved_write_file_;
    decltype(&HeapAlloc) saved_heap_alloc_;
    decltype(&HeapFree) saved_heap_free_;
};

// Bytes that go out as they are, `count` of them.
std::string xs(std::size_t count) {
    std::string text(count, 'x');  // braces would make the two characters of an initializer list
    return text;
}

TEST(put_line, hands_a_line_of_any_length_to_the_system_in_one_write) {
    const std::size_t fixed = fixed_text_size;
    // Whole lines, line feed included, of these many bytes as text.
    const std::size_t sizes[] = {2, 10, 511, 512, 513, fixed - 1, fixed, fixed + 1, 5000, 100000};
    std::vector<std::string> texts;
    for (const std::size_t size : sizes) texts.push_back(xs(size - 2));
    // All line feeds: filling the fixed buffer exactly, and one more.
    texts.emplace_back(fixed / 2 - 1, '\n');
    texts.emplace_back(fixed / 2, '\n');
    for (const auto& text : texts) {
        SCOPED_TRACE(testing::Message() << as_written(text + "\n").size() << " bytes as text");
        const system_type system(counting_write_file, counting_heap_alloc);
        redirected_file_type out(STDOUT_FILENO);
        grammar_forms::runtime::put_line("", text);
        out.restore();
        const std::string want = as_written(text + "\n");
        EXPECT_EQ(record.offered, std::vector<DWORD>{static_cast<DWORD>(want.size())});
        EXPECT_EQ(out.written(), want);
    }
}

TEST(write_all, goes_on_from_where_a_write_stopped_and_gives_a_failed_one_error) {
    struct write_case {
        const char* name;
        file_behaviour_type behaviour;
        std::string text;
        std::vector<DWORD> offered;
        std::size_t kept;  // of the text as written
        int result;
    };
    const std::string long_line = xs(5000) + "\n";
    const write_case cases[] = {
        {"takes all", {}, "Grammar:\n", {10}, 10, 0},
        {"takes 3, then the rest", {3}, "Grammar:\n", {10, 7}, 10, 0},
        {"takes 3, then the rest of a long line", {3}, long_line, {5002, 4999}, 5002, 0},
        {"takes all but a line feed", {9}, "Grammar:\n", {10, 1}, 10, 0},
        {"takes 3 each time", {3, 3}, "Grammar:\n", {10, 7, 4, 1}, 10, 0},
        {"fails at once", {0, 0, true, ERROR_DISK_FULL}, "Grammar:\n", {10}, 0, ERROR_DISK_FULL},
        {"fails after 3", {3, 0, true, ERROR_NO_DATA}, "Grammar:\n", {10, 7}, 3, ERROR_NO_DATA},
        {"fails with no reason", {0, 0, true, ERROR_SUCCESS}, "Grammar:\n", {10}, 0, no_progress},
        {"takes nothing", {0, 0}, "Grammar:\n", {10}, 0, no_progress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const system_type system(keeping_write_file, counting_heap_alloc);
        record.behaviour = c.behaviour;
        EXPECT_EQ(write_all(stream_type::output, c.text), c.result);
        EXPECT_EQ(record.offered, c.offered);
        EXPECT_EQ(record.file, as_written(c.text).substr(0, c.kept));
    }
}

TEST(write_all, gives_back_every_block_it_takes_to_translate) {
    struct block_case {
        const char* name;
        file_behaviour_type behaviour;
        std::string text;
        std::size_t blocks;  // taken, and so to be given back
    };
    const std::string long_line = xs(5000) + "\n";
    const block_case cases[] = {
        {"a short line", {}, "Grammar:\n", 0},
        {"a long line", {}, long_line, 1},
        {"a long line in parts", {3, 1000}, long_line, 1},
        {"a long line whose write fails", {0, 0, true, ERROR_DISK_FULL}, long_line, 1},
        {"a long line whose write fails after a part", {3, 0, true, ERROR_NO_DATA}, long_line, 1},
        {"a long line the system takes nothing of", {0, 0}, long_line, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const system_type system(keeping_write_file, counting_heap_alloc);
        record.behaviour = c.behaviour;
        (void)write_all(stream_type::output, c.text);
        EXPECT_EQ(record.blocks.size(), c.blocks);
        EXPECT_EQ(record.freed, record.blocks);
    }
}

// Text whose line feeds fall at every place around the end of the fixed
// buffer, of the first filling of it and of later ones.
std::vector<std::string> texts_around_the_fixed_buffer_end() {
    const std::size_t fixed = fixed_text_size;
    std::vector<std::string> texts;
    for (std::size_t before = fixed - 4; before <= fixed + 1; ++before) {
        texts.push_back(xs(before) + "\n" + xs(fixed - 3) + "\n\n" + xs(5));
    }
    for (std::size_t before = 0; before < 2; ++before) texts.push_back(xs(before) + std::string(fixed, '\n'));
    return texts;
}

TEST(write_all, translates_text_around_the_fixed_buffer_end_in_one_write) {
    for (const auto& text : texts_around_the_fixed_buffer_end()) {
        SCOPED_TRACE(testing::Message() << "line feed after " << text.find('\n') << " bytes");
        const system_type system(keeping_write_file, counting_heap_alloc);
        EXPECT_EQ(write_all(stream_type::output, text), 0);
        EXPECT_EQ(record.file, as_written(text));
        EXPECT_EQ(record.offered.size(), 1U);
    }
}

TEST(write_all, without_memory_writes_a_fixed_buffer_at_a_time) {
    for (const auto& text : texts_around_the_fixed_buffer_end()) {
        SCOPED_TRACE(testing::Message() << "line feed after " << text.find('\n') << " bytes");
        const system_type system(keeping_write_file, refusing_heap_alloc);
        EXPECT_EQ(write_all(stream_type::output, text), 0);
        EXPECT_EQ(record.file, as_written(text));
        EXPECT_GT(record.offered.size(), 1U);
        for (const DWORD size : record.offered) EXPECT_LE(size, fixed_text_size);
    }
}

TEST(write_report, asks_for_no_memory_whatever_its_message) {
    const system_type system(counting_write_file, refusing_heap_alloc);
    redirected_file_type err(STDERR_FILENO);
    const std::string message(5000, '\n');
    grammar_forms::runtime::write_report("x", message, {});
    EXPECT_EQ(record.allocations, 0);
    EXPECT_NE(err.written().find(as_written("Message: " + message + "\n")), std::string::npos);
}

}  // namespace
