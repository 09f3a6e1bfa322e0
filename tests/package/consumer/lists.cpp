// A grammar of comma-separated lists, built with the managed form and
// written to standard output.
#include <string_view>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/output.hpp"
#include "grammar_forms/runtime/program.hpp"

namespace {

void run() {
    using namespace std::string_view_literals;
    using namespace managed_form::operators;
    using managed_form::pointers::new_pointer;
    using managed_form::pointers::pointer_type;

    const pointer_type item = new_pointer(+"item"sv);
    const pointer_type comma = new_pointer(+","sv);
    // Needed before it is built: a placeholder, replaced by the finished rule.
    const pointer_type list = new_pointer(managed_form::selection::null_selection());
    managed_form::pointers::replace_element(list, ((item & comma & list) + "item , List") / item + "List");

    grammar_forms::runtime::put_line("List := ", managed_form::pointers::element(list)->image());
}

}  // namespace

// The managed form's units: its store and null_selection.
int main() { return grammar_forms::runtime::main_program(managed_form::run::units(), run); }
