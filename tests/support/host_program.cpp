// A host built as the grammar programs are, whose main procedure writes to
// standard output through C stdio or a standard stream and then fails: the
// program tests check that what it wrote comes out before the report. The
// argument names the way it writes:
//   printf, cout, wcout   text without a line feed, left in the buffer
//   stderr                the same on standard error, made fully buffered
//   locked                nothing; another thread holds stdout locked for
//                         ever, and the report must not wait for it
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <thread>

#include "grammar_forms/runtime/failure.hpp"
#include "grammar_forms/runtime/program.hpp"

namespace {

std::string_view way = "printf";

void hold_stdout_locked_for_ever() {
    std::atomic<bool> locked = false;
    std::thread([&locked] {
        flockfile(stdout);
        locked = true;
        locked.notify_one();
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }).detach();
    locked.wait(false);
}

void run() {
    if (way == "printf") std::printf("written by printf");
    if (way == "cout") std::cout << "written by cout";
    if (way == "wcout") std::wcout << L"written by wcout";
    if (way == "stderr") {
        static char buffer[BUFSIZ];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("written to stderr", stderr);
    }
    if (way == "locked") hold_stdout_locked_for_ever();
    grammar_forms::runtime::raise(grammar_forms::runtime::failure_type("the host failed"));
}

}  // namespace

int main(int count, char** arguments) {
    if (count > 1) way = arguments[1];
    return grammar_forms::runtime::main_program({}, run);
}
