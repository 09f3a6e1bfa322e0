// A grammar of comma-separated lists, built with the raw form in a main of
// its own and written to standard output: one object starts the form's
// units (none today), and cleans them up when main returns.
#include <string_view>

#include "grammar_forms/raw_form/raw_form-run.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/output.hpp"
#include "grammar_forms/runtime/program.hpp"

int main() {
    using namespace std::string_view_literals;
    using namespace raw_form::operators;
    using raw_form::token_access_type;

    const grammar_forms::runtime::started_units_type units(raw_form::run::units());
    const token_access_type item = +"item"sv;
    const token_access_type comma = +","sv;
    const raw_form::selection::token_access_type list = raw_form::allocate<raw_form::selection::token_type>();
    raw_form::assign(list, raw_form::selection::copy(((item & comma & list) + "item , List") / item + "List"));
    grammar_forms::runtime::put_line("List := ", list->image());
}
