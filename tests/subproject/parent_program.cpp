// The parent's program: built with the parent's own project_options, linked
// with its own runtime library and with grammar_forms::raw_form, it runs the
// raw form's grammar program.
#include "raw_form/raw_form-run.hpp"
#include "runtime/program.hpp"

#ifndef PARENT_PROJECT_OPTIONS
#error "project_options is not the parent's own"
#endif

int parent_runtime();

int main() { return parent_runtime() + runtime::main_program(raw_form::run::units, raw_form::run::run); }
