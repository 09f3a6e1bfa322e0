// Redirection on POSIX systems: the file's descriptor is duplicated over.
#include "capture.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "files.hpp"

namespace test_support {

redirected_file_type::redirected_file_type(int fd, const char* target) : fd_(fd), saved_(dup(fd)) {
    int opened = 0;
    if (target != nullptr) {
        opened = open(target, O_WRONLY);
    } else {
        char name[] = "/tmp/redirected-XXXXXX";
        opened = mkstemp(name);
        path_ = name;
    }
    if (saved_ < 0 || opened < 0) throw std::runtime_error("cannot redirect");
    // What the C library holds for its streams goes out before the
    // descriptor changes, and again before it changes back: text written
    // before the redirection stays out of it, and text written during it
    // stays in.
    std::fflush(nullptr);
    dup2(opened, fd_);
    close(opened);
}

redirected_file_type::~redirected_file_type() {
    restore();
    if (!path_.empty()) std::remove(path_.c_str());
}

void redirected_file_type::restore() {
    if (!redirecting_) return;
    redirecting_ = false;
    std::fflush(nullptr);
    dup2(static_cast<int>(saved_), fd_);
    close(static_cast<int>(saved_));
}

std::string redirected_file_type::written() const { return path_.empty() ? "" : read_file(path_); }

}  // namespace test_support
