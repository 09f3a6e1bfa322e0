// The store: the one program-wide list that owns every stored symbol, and the
// handles that designate its entries.
//
// Entries are only appended, never moved or removed while the program runs,
// so a handle stays valid from new_pointer() until the store is released in
// the program-exit clean-up. Replacing the symbol in an entry keeps the
// entry: every handle to it, also those inside stored composites, reaches the
// new symbol. Handles own nothing. Every operation either completes or, when
// it fails (memory running out included), leaves the store and its argument
// as they were.
//
// Example:
//   using namespace managed_form::operators;
//   using managed_form::pointers::pointer_type;
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   const pointer_type x = managed_form::pointers::new_pointer(+"x"sv);
//   const pointer_type placeholder = managed_form::pointers::new_pointer(managed_form::selection::null_selection());
//   managed_form::pointers::replace_element(placeholder, x);
//   const std::unique_ptr<managed_form::token_type> copy = managed_form::pointers::element(placeholder);  // "x"
//
// One thread only: nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/failure.hpp"

namespace managed_form::pointers {

// The store's kind of list: each entry owns one symbol of any kind, never
// null.
using dlls = std::list<std::unique_ptr<token_type>>;

// Where symbols live, and who frees them: each entry, and the symbol in it,
// is on the heap. The store owns its entries and their symbols;
// replace_element() frees the symbol it replaces, and the clean-up frees
// every entry and symbol left. Every other symbol (a terminal or composite
// value wherever its holder keeps it, a copy from element() on the heap) is
// an ordinary value: its holder may keep it past the store's clean-up, even
// past a new start-up, and destroying it frees everything it holds. Only
// its handles then lead nowhere: each handle carries the generation of the
// store that made it (each clean-up starts a new one), and reading a handle
// of a released store, also under a new start-up, raises
// released_store_error_type without touching what the store held. Copying
// and comparing such a handle stay safe.
//
// A handle: designates one entry of the store, or nothing (the default).
// Besides the entry, it holds the generation of the store that made it.
class pointer_type {
public:
    pointer_type() noexcept = default;

    // The same entry, or both empty.
    friend bool operator==(const pointer_type&, const pointer_type&) noexcept = default;

private:
    // Only the store makes handles and follows them, through the class its
    // own header (managed_form-pointers-store.hpp) defines.
    friend class store_access_type;
    friend struct std::hash<pointer_type>;

    pointer_type(dlls::value_type* entry, std::uint64_t generation) noexcept : entry_(entry), generation_(generation) {}

    dlls::value_type* entry_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace managed_form::pointers

// A handle hashes by the entry it designates, as == compares it: the key of
// a map from a symbol's identity, as a parse's memo keeps one, which never
// looks inside a handle.
template <>
struct std::hash<managed_form::pointers::pointer_type> {
    [[nodiscard]] std::size_t operator()(const managed_form::pointers::pointer_type& handle) const noexcept {
        return std::hash<const void*>()(handle.entry_);
    }
};

namespace managed_form::pointers {

// Stores a copy of `element`, of its dynamic kind, in a new last entry.
// Outside the unit's start-up and clean-up, not_started_error_type.
[[nodiscard]] pointer_type new_pointer(const token_type& element);

// Stores `element` itself, of its dynamic kind, in a new last entry: its
// fields are moved in once the entry and the symbol's storage are had, so a
// failure (not_started_error_type outside the unit's start-up and clean-up
// among them) leaves `element` as it was.
[[nodiscard]] pointer_type new_pointer(token_type&& element);

// A copy of the symbol stored behind `pointer` now, owned by the caller.
[[nodiscard]] std::unique_ptr<token_type> element(pointer_type pointer);

// The symbol stored behind `pointer`, read in place: no copy. The reference
// holds until that entry is replaced.
[[nodiscard]] const token_type& constant_reference(pointer_type pointer);

// Puts a copy of the symbol behind `new_value` into the entry of `pointer`,
// then frees the symbol that the entry held before. The two entries stay
// independent. Both may be the same handle.
void replace_element(pointer_type pointer, pointer_type new_value);

// The unit's start-up and clean-up: the store is made empty, and released
// by destroying its symbols from the first entry to the last; the clean-up
// starts a new generation, so no handle made before it is read again. There
// is no store before the start-up or after the clean-up: what needs one
// (new_pointer, infix +, null_selection()) raises not_started_error_type,
// changing nothing; reading a handle raises what it raises while a store
// runs (no_element_error_type, released_store_error_type). A second
// start-up without a clean-up in between raises grammar_forms::runtime::started_twice_error_type
// and leaves the store as it was; a clean-up of a store that is not started
// does nothing.
void start_up();
void clean_up() noexcept;

// An empty handle (or list position) was given where an entry is needed.
class no_element_error_type : public grammar_forms::runtime::failure_type {
public:
    no_element_error_type() noexcept : failure_type("Position cursor has no element") {}
};

// The store was needed before the unit's start-up or after its clean-up:
// there is no store then. A handle made at namespace scope is made before
// any start-up, and so raises it before main.
class not_started_error_type : public grammar_forms::runtime::failure_type {
public:
    not_started_error_type() noexcept : failure_type("store not started") {}
};

// A handle was read after the store that made it was released: its entry is
// gone, also when a new store has started since.
class released_store_error_type : public grammar_forms::runtime::failure_type {
public:
    released_store_error_type() noexcept : failure_type("handle of a released store") {}
};

}  // namespace managed_form::pointers
