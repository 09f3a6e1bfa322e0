// write_all() on Windows, with WriteFile stood in for: what a partial write
// leaves goes out next, and a failed write gives its error.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/platform.hpp"
#include "support/listing.hpp"
#include "testing/platform-windows-testing.hpp"

namespace {

namespace seam = runtime::platform::testing;
using runtime::platform::no_progress;
using runtime::platform::stream_type;
using runtime::platform::write_all;
using test_support::as_written;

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

// The system as a test sets it up, for the length of a scope: WriteFile
// stood in for, and a fresh record.
class system_type {
public:
    explicit system_type(decltype(&WriteFile) write_file) : saved_write_file_(seam::write_file) {
        record = {};
        seam::write_file = write_file;
    }
    ~system_type() { seam::write_file = saved_write_file_; }
    system_type(const system_type&) = delete;
    system_type& operator=(const system_type&) = delete;

private:
    decltype(&WriteFile) saved_write_file_;
};

TEST(write_all, goes_on_from_where_a_write_stopped_and_gives_a_failed_one_error) {
    struct write_case {
        const char* name;
        file_behaviour_type behaviour;
        std::string text;
        std::vector<DWORD> offered;
        std::size_t kept;  // of the text as written
        int result;
    };
    const write_case cases[] = {
        {"takes all", {}, "Grammar:\n", {10}, 10, 0},
        {"takes 3, then the rest", {3}, "Grammar:\n", {10, 7}, 10, 0},
        {"takes all but a line feed", {9}, "Grammar:\n", {10, 1}, 10, 0},
        {"takes 3 each time", {3, 3}, "Grammar:\n", {10, 7, 4, 1}, 10, 0},
        {"fails at once", {0, 0, true, ERROR_DISK_FULL}, "Grammar:\n", {10}, 0, ERROR_DISK_FULL},
        {"fails after 3", {3, 0, true, ERROR_NO_DATA}, "Grammar:\n", {10, 7}, 3, ERROR_NO_DATA},
        {"fails with no reason", {0, 0, true, ERROR_SUCCESS}, "Grammar:\n", {10}, 0, no_progress},
        {"takes nothing", {0, 0}, "Grammar:\n", {10}, 0, no_progress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const system_type system(keeping_write_file);
        record.behaviour = c.behaviour;
        EXPECT_EQ(write_all(stream_type::output, c.text), c.result);
        EXPECT_EQ(record.offered, c.offered);
        EXPECT_EQ(record.file, as_written(c.text).substr(0, c.kept));
    }
}

}  // namespace
