// The store's own interface, for managed_form-pointers.cpp and the testing
// library beside it, which lists every handle of the store: the store itself,
// and the step between a handle and its entry. The program's other units use
// only managed_form-pointers.hpp.
//
// Not a public header: only those two sources include it.
#pragma once

#include "grammar_forms/managed_form/managed_form-pointers.hpp"

namespace managed_form::pointers {

// The one class that pointer_type lets make a handle or read where it leads.
class store_access_type {
public:
    store_access_type() = delete;

    // The store, from the unit's start-up to its clean-up;
    // not_started_error_type outside that time.
    static dlls& all_pointers();

    // The handle that designates `entry`, an entry of all_pointers().
    static pointer_type handle(dlls::value_type& entry) noexcept;

    // The entry `pointer` designates; no_element_error_type for an empty
    // handle, then released_store_error_type for a handle of a released store.
    static dlls::value_type& entry(pointer_type pointer);
};

}  // namespace managed_form::pointers
