// The entry of raw_form-run.
#include "grammar_forms/raw_form/raw_form-run.hpp"
#include "grammar_forms/runtime/program.hpp"

// The process exits with whatever status main_program returns for run.
int main() { return grammar_forms::runtime::main_program(raw_form::run::units(), raw_form::run::run); }
