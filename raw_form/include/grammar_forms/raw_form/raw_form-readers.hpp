// Readers: what a symbol reached through the root kind is, and what it holds.
//
// For hosts that look at a grammar from outside, as a tool that draws it or a
// test that walks it does: kind() tells a terminal from a selection and a
// sequence, members() gives a composite's chain. Neither changes the symbol.
// They sit above the composite kinds, which they name.
//
// Example:
//   using namespace raw_form::operators;
//   const raw_form::token_access_type a = +"a"sv;
//   const raw_form::token_access_type rule = (a & a) + "S";
//   if (raw_form::readers::kind(*rule) == raw_form::kind_type::sequence) {
//       const raw_form::lists::list_type members = raw_form::readers::members(*rule);
//       (void)raw_form::lists::item(raw_form::lists::first(members));  // a
//   }
//
#pragma once

#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"

namespace raw_form::readers {

// The kind of `token`, a symbol of the free store or a composite value.
[[nodiscard]] kind_type kind(const token_type& token) noexcept;

// The chain header of `token`, when it is a composite, and the empty chain
// for a terminal: a copy, sharing the composite's nodes, so a member
// appended to the composite later is walked from it too.
[[nodiscard]] lists::list_type members(const token_type& token) noexcept;

}  // namespace raw_form::readers
