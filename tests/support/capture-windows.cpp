// Redirection on Windows: the standard handle is set to another file's.
#include "capture.hpp"

#include <stdexcept>

#include <windows.h>

#include "files.hpp"

namespace test_support {

namespace {

// Any descriptor other than 1 is taken as standard error.
DWORD standard_handle(int fd) { return fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE; }

HANDLE handle_of(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

redirected_file_type::redirected_file_type(int fd, const char* target)
    : fd_(fd), saved_(reinterpret_cast<std::intptr_t>(GetStdHandle(standard_handle(fd)))) {
    const bool temporary = target == nullptr;
    if (temporary) {
        char folder[MAX_PATH + 1];
        char name[MAX_PATH + 1];
        // Given 0, GetTempFileNameA picks an unused name and creates the file, so CREATE_ALWAYS
        // below empties an existing one.
        if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "red", 0, name) == 0) {
            throw std::runtime_error("cannot name a temporary file");
        }
        path_ = name;
        target = name;
    }
    // Sharing for reading lets the file be read while this handle is still open. A named target
    // must already exist.
    HANDLE opened = CreateFileA(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                temporary ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot redirect");
    opened_ = reinterpret_cast<std::intptr_t>(opened);
    // A handle fetched with GetStdHandle before this still writes to the old place.
    SetStdHandle(standard_handle(fd_), opened);
}

redirected_file_type::~redirected_file_type() {
    // The handle is closed before the file is deleted; a named target leaves path_ empty and
    // stays.
    restore();
    if (!path_.empty()) DeleteFileA(path_.c_str());
}

void redirected_file_type::restore() {
    // A second call, as from the destructor, must not close the handle twice.
    if (!redirecting_) return;
    redirecting_ = false;
    SetStdHandle(standard_handle(fd_), handle_of(saved_));
    CloseHandle(handle_of(opened_));
}

std::string redirected_file_type::written() const { return path_.empty() ? "" : read_file(path_); }

}  // namespace test_support
