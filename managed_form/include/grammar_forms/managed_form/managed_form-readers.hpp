// What a stored symbol is and which members it holds, read through its
// handle: for code that walks a grammar without knowing its kinds (tools,
// tests, a host's own rendering). The grammar program itself never asks.
//
// Example:
//   using namespace managed_form::operators;
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   const managed_form::pointers::pointer_type a = managed_form::pointers::new_pointer(+"a"sv);
//   const managed_form::pointers::pointer_type rule = (a / a) + "R";
//   if (managed_form::readers::kind(rule) == managed_form::kind_type::selection) {
//       for (const managed_form::pointers::pointer_type member : managed_form::readers::member_list(rule)) {
//           (void)managed_form::pointers::constant_reference(member).name();
//       }
//   }
//
// Each raises what pointers::constant_reference() raises for an empty handle
// or a handle of a released store.
#pragma once

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"

namespace managed_form::readers {

// The kind of the symbol stored behind `pointer` now, read in place.
[[nodiscard]] kind_type kind(pointers::pointer_type pointer);

// A copy of the member list of the composite stored behind `pointer` now,
// owned by the caller; the empty list for a terminal. The symbols are not
// copied.
[[nodiscard]] lists::list members(pointers::pointer_type pointer);

// The same list read in place, no copy: it holds until that entry is
// replaced or the store released. For a terminal, an empty list that lasts
// as long as the program.
[[nodiscard]] const lists::list& member_list(pointers::pointer_type pointer);

}  // namespace managed_form::readers
