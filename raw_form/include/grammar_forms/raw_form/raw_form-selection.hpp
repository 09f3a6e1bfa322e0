// Selections: the symbol that stands for one of its alternatives.
//
// `/` and `or` make an unnamed selection value of two alternatives; infix `+`
// names a value into a new free-store symbol that can be referred to. A
// value shares its chain nodes with the symbol named from it.
//
// Example:
//   using namespace raw_form::operators;
//   const raw_form::token_access_type a = +"a"sv, b = +"b"sv;
//   const raw_form::selection::token_access_type rule = (a / b) + "R";
//   const std::string image = rule->image();  // "a | b"
//   const std::string nested = (*rule / a).image();  // "R | a": alternatives nest
//
#pragma once

#include <string_view>

#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"

namespace raw_form::selection {

// Final, so never destroyed through a base: its destructor is public for
// composite values, and needs no virtual.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class token_type final : public lists::composite_type<token_type> {
public:
    static constexpr std::string_view separator = " | ";

    token_type() noexcept = default;  // no name, no members
    token_type(text_access_type name, lists::list_type list) noexcept : composite_type(name, list) {}
};

using token_access_type = access_type<token_type>;

// The selection of `left`, then `right`; neither is looked into. Inline, so
// that the value is made where it is named, not copied out of a call.
[[nodiscard]] inline token_type operator/(raw_form::token_access_type left, raw_form::token_access_type right) {
    return {std::nullopt, lists::add(right, lists::add(left, {}))};
}

// The same as `/`.
[[nodiscard]] token_type operator||(raw_form::token_access_type left, raw_form::token_access_type right);

// The selection of a free-store clone of `left` (of its own kind, sharing its
// name and chain), then `right`. Alternatives nest: they are never merged.
[[nodiscard]] token_type operator/(const raw_form::token_type& left, raw_form::token_access_type right);

[[nodiscard]] inline token_access_type copy(token_access_type token) noexcept { return token; }

}  // namespace raw_form::selection

namespace raw_form::operators {
using selection::operator/;
using selection::operator||;
}  // namespace raw_form::operators
