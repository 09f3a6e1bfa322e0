// Sequences: the symbol that stands for all of its members, in order.
//
// `&` builds an unnamed sequence value from left to right; a left handle that
// designates a stored sequence is continued, not nested. Infix `+` stores a
// named copy and returns its handle.
//
// Example:
//   using namespace managed_form::operators;
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   const managed_form::pointers::pointer_type e = managed_form::pointers::new_pointer(+"E"sv);
//   const managed_form::pointers::pointer_type eof = managed_form::pointers::new_pointer(+"EOF"sv);
//   const managed_form::sequence::token_type chain = e & eof & eof;  // "E EOF EOF", unnamed
//   const managed_form::pointers::pointer_type l = (e & eof) + "L";
//   const managed_form::sequence::token_type continued = l & eof;  // l's members and name, then eof
#pragma once

#include <string_view>
#include <utility>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"

namespace managed_form::sequence {

class token_type final : public lists::composite_type<token_type> {
public:
    static constexpr std::string_view separator = " ";
    using composite_type::composite_type;
};

// When `left` designates a sequence, a copy of it (its name and members) with
// `right` appended; otherwise the sequence of `left`, then `right`. The
// stored sequence does not change; `right` is never looked through.
[[nodiscard]] token_type operator&(pointers::pointer_type left, pointers::pointer_type right);

// A copy of `left`, its name and members, with `right` appended.
[[nodiscard]] token_type operator&(const token_type& left, pointers::pointer_type right);

// `left` itself with `right` appended: a chain of `&` builds one list.
// Inline, as it runs for every link of a chain.
[[nodiscard]] inline token_type operator&(token_type&& left, pointers::pointer_type right) {
    left.append(right);
    return std::move(left);
}

}  // namespace managed_form::sequence

namespace managed_form::operators {
using sequence::operator&;
}  // namespace managed_form::operators
