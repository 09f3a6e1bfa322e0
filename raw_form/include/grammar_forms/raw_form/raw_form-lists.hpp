// Chains: a hand-made singly linked list of symbol references.
//
// A chain header (list_type) is a small value copied freely; every copy, and
// every header that add() derives from one, shares the same nodes. Nodes live
// in the free store and are never released. Appending is constant time.
//
// Only the latest header of a chain may be extended: add() refuses, with
// extension_error_type, a header whose last node already has a successor,
// where linking would silently drop the member added first.
//
// Example:
//   using namespace raw_form::operators;
//   namespace lists = raw_form::lists;
//   lists::list_type chain;  // empty
//   chain = lists::add(+"a"sv, chain);  // each add() assigned back
//   chain = lists::add(+"b"sv, chain);
//   for (lists::cursor_type c = lists::first(chain); !lists::is_null(c); c = lists::next(c)) {
//       const std::string name = lists::item(c)->name();  // "a", then "b"
//   }
//
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "grammar_forms/raw_form/raw_form.hpp"

namespace raw_form::lists {

class node_type;

// A node of a chain; the null cursor is the end of a chain.
using cursor_type = access_type<node_type>;

// The chain header: the first and the last node of a chain.
class list_type {
public:
    list_type() noexcept = default;  // the empty chain

private:
    friend list_type add(token_access_type, list_type);
    friend cursor_type first(list_type) noexcept;

    list_type(cursor_type first, cursor_type last) noexcept : first_(first), last_(last) {}

    // Both null, or both set.
    cursor_type first_;
    cursor_type last_;  // serves add() alone; walks end at the null cursor
};

// This header's chain with `token` appended. `list` itself is unchanged, but
// the node it names as last gains a successor, which every header sharing
// that node reaches too.
[[nodiscard]] list_type add(token_access_type token, list_type list);

// The first node; the null cursor for the empty chain.
[[nodiscard]] cursor_type first(list_type list) noexcept;

[[nodiscard]] inline bool is_null(cursor_type cursor) noexcept { return cursor.is_null(); }

// The node after `cursor`; the null cursor after the null cursor.
[[nodiscard]] cursor_type next(cursor_type cursor);

// The member the node holds; raises access_error_type for the null cursor.
[[nodiscard]] token_access_type item(cursor_type cursor);

// The names of the chain's members, in order, joined by `separator`. A
// member shows its own name only, so rendering never descends into it.
[[nodiscard]] std::string join_names(list_type list, std::string_view separator);

class node_type {
public:
    explicit node_type(token_access_type item) noexcept : item_(item) {}

private:
    friend list_type add(token_access_type, list_type);
    friend cursor_type next(cursor_type);
    friend token_access_type item(cursor_type);

    token_access_type item_;  // stored as given, null included
    cursor_type next_;
};

// A header whose chain had already been extended through another header.
class extension_error_type : public grammar_forms::runtime::failure_type {
public:
    extension_error_type() noexcept : failure_type("chain already extended through another header") {}
};

// What the two composite kinds share: a symbol holding a chain of members,
// rendered as their names joined by Kind::separator. Kind derives from
// composite_type<Kind> and names its separator. The base is no symbol of its
// own: only a kind derived from it makes one, as a part of itself, as
// clone() and assign_contents() take it for a Kind.
template <class Kind>
class composite_type : public token_type {
public:
    [[nodiscard]] std::string image() const override { return join_names(list_, Kind::separator); }
    [[nodiscard]] token_access_type clone() const override { return allocate<Kind>(static_cast<const Kind&>(*this)); }

    [[nodiscard]] list_type list() const noexcept { return list_; }

protected:
    // Made, copied and destroyed only as part of its own final kind.
    composite_type() noexcept = default;  // no name, no members
    composite_type(text_access_type name, list_type list) noexcept : token_type(name), list_(list) {}
    ~composite_type() = default;
    composite_type(const composite_type&) = default;
    composite_type& operator=(const composite_type&) = default;

private:
    void assign_contents(const token_type& source, assign_key_type) override {
        static_cast<Kind&>(*this) = static_cast<const Kind&>(source);
    }

    list_type list_;
};

// A kind made from composite_type, as selections and sequences are.
template <class Kind>
concept composite_kind = std::derived_from<Kind, composite_type<Kind>>;

// A new symbol named by a copy of `name`, with the members of `left`. Found
// by argument-dependent lookup, as this namespace is a composite kind's.
template <composite_kind Kind>
[[nodiscard]] access_type<Kind> operator+(const Kind& left, std::string_view name) {
    return allocate<Kind>(new_text(name), left.list());
}

}  // namespace raw_form::lists
