// Selections: the symbol that stands for one of its alternatives.
//
// `/` makes an unnamed selection value of two handles, never looking at what
// they designate; infix `+` stores a named copy and returns its handle.
// null_selection, the empty unnamed selection, is what placeholders copy.
//
// Example:
//   using namespace managed_form::operators;
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   const managed_form::pointers::pointer_type t = managed_form::pointers::new_pointer(+"T"sv);
//   const managed_form::pointers::pointer_type f = managed_form::pointers::new_pointer(+"F"sv);
//   const managed_form::selection::token_type either = t / f;  // "T | F", unnamed
//   const managed_form::pointers::pointer_type rule = either + "R";
//   const managed_form::pointers::pointer_type placeholder =
//       managed_form::pointers::new_pointer(managed_form::selection::null_selection());
//   managed_form::pointers::replace_element(placeholder, rule);
#pragma once

#include <string_view>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"

namespace managed_form::selection {

class token_type final : public lists::composite_type<token_type> {
public:
    static constexpr std::string_view separator = " | ";
    using composite_type::composite_type;
};

// The selection of `left`, then `right`.
[[nodiscard]] token_type operator/(pointers::pointer_type left, pointers::pointer_type right);

// The empty, unnamed selection. It exists from the unit's start-up to its
// clean-up, which the units run within the store's; outside that time it
// raises pointers::not_started_error_type, as the store does.
[[nodiscard]] const token_type& null_selection();

// Makes null_selection; grammar_forms::runtime::started_twice_error_type, changing nothing,
// when it exists already.
void start_up();
void clean_up() noexcept;

}  // namespace managed_form::selection

namespace managed_form::operators {
using selection::operator/;
}  // namespace managed_form::operators
