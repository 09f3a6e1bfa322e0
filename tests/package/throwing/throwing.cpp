// A program of its own on the run-time alone, whose main procedure fails
// with a throw of its own rather than through grammar_forms::runtime::raise: linked with
// grammar_forms::program, its report starts at the function that threw.
#include <exception>

#include "grammar_forms/runtime/program.hpp"

namespace {

class gave_up_error_type : public std::exception {
public:
    const char* what() const noexcept override { return "gave up"; }
};

[[gnu::noinline]] void give_up() { throw gave_up_error_type(); }

void run() { give_up(); }

}  // namespace

int main() { return grammar_forms::runtime::main_program({}, run); }
