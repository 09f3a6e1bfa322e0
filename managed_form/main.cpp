// The entry of managed_form-run.
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/runtime/program.hpp"

// Passes run uncalled, as its units must start first; main_program's result becomes the exit
// status.
int main() { return grammar_forms::runtime::main_program(managed_form::run::units(), managed_form::run::run); }
