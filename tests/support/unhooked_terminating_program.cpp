// A program linked without the throw hooks, with no units, whose main
// procedure ends it by calling std::terminate from a function of its own:
// the call leaves no record, so the program tests see where the handler
// starts its traceback when no record names the raising frame.
#include <exception>

#include "grammar_forms/runtime/program.hpp"

namespace {

// Out of line, so that the traceback has its frame to pass through.
[[gnu::noinline]] void give_up_unrecorded() { std::terminate(); }

void run() { give_up_unrecorded(); }

}  // namespace

int main() { return grammar_forms::runtime::main_program({}, run); }
