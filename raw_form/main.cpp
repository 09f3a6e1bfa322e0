// The entry of raw_form-run.
#include "raw_form/raw_form-run.hpp"
#include "runtime/program.hpp"

int main() { return runtime::main_program(raw_form::run::units, raw_form::run::run); }
