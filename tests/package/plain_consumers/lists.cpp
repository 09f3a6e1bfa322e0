// A grammar of comma-separated lists, built with the managed form in a main
// of its own and written to standard output: one object starts the form's
// units, and cleans them up when main returns.
#include <string_view>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/output.hpp"
#include "grammar_forms/runtime/program.hpp"

int main() {
    using namespace std::string_view_literals;
    using namespace managed_form::operators;
    using managed_form::pointers::new_pointer;
    using managed_form::pointers::pointer_type;

    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const pointer_type item = new_pointer(+"item"sv);
    const pointer_type comma = new_pointer(+","sv);
    const pointer_type list = new_pointer(managed_form::selection::null_selection());
    managed_form::pointers::replace_element(list, ((item & comma & list) + "item , List") / item + "List");
    grammar_forms::runtime::put_line("List := ", managed_form::pointers::element(list)->image());
}
