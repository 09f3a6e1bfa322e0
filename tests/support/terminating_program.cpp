// A program built as the grammar programs are, with no units, whose main
// procedure ends it by calling std::terminate itself: the program tests read
// its report and map its traceback.
#include <exception>

#include "grammar_forms/runtime/program.hpp"

namespace {

// Out of line, so that the traceback has its frame to start at.
[[gnu::noinline]] void give_up_at_once() { std::terminate(); }

void run() { give_up_at_once(); }

}  // namespace

int main() { return grammar_forms::runtime::main_program({}, run); }
