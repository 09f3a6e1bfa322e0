// The parent's program: built with the parent's own project_options, linked
// with its own runtime library and with grammar_forms::raw_form, it runs the
// raw form's grammar program. Built by another project's project_options,
// it ends at once with status 2.
#include "grammar_forms/raw_form/raw_form-run.hpp"
#include "grammar_forms/runtime/program.hpp"

#ifdef PARENT_PROJECT_OPTIONS
constexpr bool built_with_the_parents_options = true;
#else
constexpr bool built_with_the_parents_options = false;
#endif

int parent_runtime();

int main() {
    if (!built_with_the_parents_options) return 2;
    return parent_runtime() + grammar_forms::runtime::main_program(raw_form::run::units(), raw_form::run::run);
}
