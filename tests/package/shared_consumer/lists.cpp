// A shared library built on the managed form, linked from its installed
// static libraries: a grammar of comma-separated lists, written to standard
// output after the version of grammar_forms.
#include "lists.hpp"

#include <string>
#include <string_view>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/output.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "grammar_forms/runtime/version.hpp"

namespace {

// Everything built here is held by local pointers, so this must run between the start and the
// clean-up of the managed form's units.
void run() {
    using namespace std::string_view_literals;
    using namespace managed_form::constructors;
    using managed_form::pointers::new_pointer;
    using managed_form::pointers::pointer_type;
    using managed_form::selection::operator/;
    using managed_form::sequence::operator&;

    // The macros expand when this source is compiled, so a program built against other headers
    // still prints this library's numbers.
    grammar_forms::runtime::put_line("grammar_forms ", std::to_string(GRAMMAR_FORMS_VERSION_MAJOR) + "." +
                                                           std::to_string(GRAMMAR_FORMS_VERSION_MINOR) + "." +
                                                           std::to_string(GRAMMAR_FORMS_VERSION_PATCH));
    const pointer_type item = new_pointer(+"item"sv);
    const pointer_type comma = new_pointer(+","sv);
    // The rule names itself, so a pointer to it must exist first; null_selection holds the place.
    const pointer_type list = new_pointer(managed_form::selection::null_selection());
    // Replacing the element, not the pointer, makes the inner list refer to the finished rule. `/`
    // binds tighter than `+`, so "List" names the whole selection; `&` binds looser, hence the
    // parentheses around the sequence.
    managed_form::pointers::replace_element(list, ((item & comma & list) + "item , List") / item + "List");
    grammar_forms::runtime::put_line("List := ", managed_form::pointers::element(list)->image());
}

}  // namespace

// The units go in with run because it uses null_selection, which is one of them.
int run_lists() { return grammar_forms::runtime::main_program(managed_form::run::units(), run); }
