// Sequences: the symbol that stands for all of its members, in order.
//
// `&` makes an unnamed sequence value; a sequence value on the left is
// continued, not nested, and shares its last chain node with the result.
// Infix `+` names a value into a new free-store symbol that can be referred
// to.
//
// Example:
//   using namespace raw_form::operators;
//   const raw_form::token_access_type a = +"a"sv, b = +"b"sv, c = +"c"sv;
//   const raw_form::sequence::token_access_type rule = (a & b & c) + "S";  // one sequence of three
//   const std::string image = rule->image();  // "a b c"
//
#pragma once

#include <string_view>

#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"

namespace raw_form::sequence {

// Final, so never destroyed through a base: its destructor is public for
// composite values, and needs no virtual.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class token_type final : public lists::composite_type<token_type> {
public:
    static constexpr std::string_view separator = " ";

    token_type() noexcept = default;  // no name, no members
    token_type(text_access_type name, lists::list_type list) noexcept : composite_type(name, list) {}
};

using token_access_type = access_type<token_type>;

// The sequence of `left`, then `right`; neither is looked into.
[[nodiscard]] token_type operator&(raw_form::token_access_type left, raw_form::token_access_type right);

// `left` with `right` appended: the same name, one more member. The new node
// follows left's last node, so left's own walk reaches it too. Inline, as a
// sequence is built by this in a loop: the value stays where it is.
[[nodiscard]] inline token_type operator&(const token_type& left, raw_form::token_access_type right) {
    return {left.name_text(), lists::add(right, left.list())};
}

[[nodiscard]] inline token_access_type copy(token_access_type token) noexcept { return token; }

}  // namespace raw_form::sequence

namespace raw_form::operators {
using sequence::operator&;
}  // namespace raw_form::operators
