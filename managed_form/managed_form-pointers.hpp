// The store: the one program-wide list that owns every stored symbol, and the
// handles that designate its entries.
//
// Entries are only appended, never moved or removed while the program runs,
// so a handle stays valid from new_pointer() until the store is released in
// the program-exit clean-up. Replacing the symbol in an entry keeps the
// entry: every handle to it, also those inside stored composites, reaches the
// new symbol. Handles own nothing. Every operation either completes or, when
// it fails (memory running out included), leaves the store as it was.
//
// The store has memory of its own, from which its entries, its symbols and
// every member list are allocated, one by one; it only grows, and is
// released whole with the store. A copy handed out by element() and every
// composite value live in it too, so none may outlive the store.
//
// One thread only: nothing here is locked.
#pragma once

#include <concepts>
#include <cstddef>
#include <list>
#include <memory>
#include <memory_resource>
#include <type_traits>
#include <utility>
#include <vector>

#include "managed_form/managed_form.hpp"
#include "runtime/failure.hpp"

namespace managed_form::pointers {

// An empty handle (or list position) was given where an entry is needed.
class no_element_error_type : public runtime::failure_type {
public:
    no_element_error_type() noexcept : failure_type("Position cursor has no element") {}
};

// The store's kind of list: each entry owns one symbol of any kind.
using dlls = std::pmr::list<symbol_pointer_type>;

class pointer_type;

// The store's memory; it exists from the unit's start-up to its clean-up.
std::pmr::memory_resource& memory();

namespace detail {
// Stores `element`, which must hold a symbol made in memory(), in a new
// last entry.
pointer_type new_entry(symbol_pointer_type element);
}  // namespace detail

namespace inspection {
// For tests only: a handle to every entry, in the order they were appended.
std::vector<pointer_type> entries();
// For tests and benchmarks: how many allocations memory() has made.
std::size_t allocations() noexcept;
}  // namespace inspection

// A handle: designates one entry of the store, or nothing (the default).
class pointer_type {
public:
    pointer_type() noexcept = default;

    // The same entry, or both empty.
    friend bool operator==(const pointer_type&, const pointer_type&) noexcept = default;

private:
    friend pointer_type detail::new_entry(symbol_pointer_type);
    friend const token_type& constant_reference(pointer_type);
    friend void replace_element(pointer_type, pointer_type);
    friend std::vector<pointer_type> inspection::entries();

    explicit pointer_type(dlls::value_type* entry) noexcept : entry_(entry) {}

    dlls::value_type* entry_ = nullptr;
};

// Stores a copy of `element`, of its dynamic kind, in a new last entry.
pointer_type new_pointer(const token_type& element);

// A symbol kind that nothing derives from: a value's dynamic kind is then
// its static one.
template <class Kind>
concept final_kind = std::is_final_v<Kind> && std::derived_from<Kind, token_type>;

// Stores `element` itself in a new last entry: moved in, not copied.
template <final_kind Kind>
pointer_type new_pointer(Kind&& element) {
    return detail::new_entry(make_symbol<Kind>(memory(), std::forward<Kind>(element)));
}

// A copy of the symbol stored behind `pointer` now, owned by the caller.
symbol_pointer_type element(pointer_type pointer);

// The symbol stored behind `pointer`, read in place: no copy. The reference
// holds until that entry is replaced.
const token_type& constant_reference(pointer_type pointer);

// Puts a copy of the symbol behind `new_value` into the entry of `pointer`;
// the old symbol is destroyed only once its replacement is in place. The two
// entries stay independent. Both may be the same handle.
void replace_element(pointer_type pointer, pointer_type new_value);

// The unit's start-up and clean-up: the store is made empty, and released
// by destroying its symbols from the first entry to the last.
void start_up();
void clean_up() noexcept;

}  // namespace managed_form::pointers
