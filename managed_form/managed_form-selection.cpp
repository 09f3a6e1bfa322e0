/*
 * Makes a selection of two members from their handles, and keeps one shared empty selection that
 * can be read only between start_up() and clean_up().
 */
#include "grammar_forms/managed_form/managed_form-selection.hpp"

#include <optional>

#include "grammar_forms/runtime/program.hpp"

namespace managed_form::selection {

namespace {
constinit std::optional<token_type> null_selection_value;
}  // namespace

token_type operator/(pointers::pointer_type left, pointers::pointer_type right) {
    token_type result;
    result.append(left);
    result.append(right);
    return result;
}

const token_type& null_selection() {
    if (!null_selection_value) grammar_forms::runtime::raise(pointers::not_started_error_type());
    return *null_selection_value;
}

void start_up() {
    if (null_selection_value) grammar_forms::runtime::raise(grammar_forms::runtime::started_twice_error_type());
    null_selection_value.emplace();
}

// Does nothing if the value was not started. References that null_selection() gave out dangle from
// here on.
void clean_up() noexcept { null_selection_value.reset(); }

}  // namespace managed_form::selection
