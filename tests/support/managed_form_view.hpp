// How a test sees managed_form's symbols for grammar_shape.hpp's structure
// walk: by handle, each named by the store's entry it designates.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-readers.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "support/grammar_shape.hpp"
#include "testing/managed_form-testing.hpp"

namespace test_support {

// The entry a handle designates, counted from 1; 0 for none.
inline std::size_t entry_number(const std::vector<managed_form::pointers::pointer_type>& entries,
                                managed_form::pointers::pointer_type handle) {
    const auto found = std::ranges::find(entries, handle);
    // The offset found counts from zero, so one is added: a handle in second place gives 1 + 1 =
    // 2, and 0 stays free for none.
    return found == entries.end() ? 0 : static_cast<std::size_t>(found - entries.begin()) + 1;
}

// Pairs two functions: one turns a handle into its kind, name and members, the other labels it
// through entry_number.
inline program_view_type<managed_form::pointers::pointer_type> managed_view() {
    namespace pointers = managed_form::pointers;
    namespace readers = managed_form::readers;
    using managed_form::kind_type;
    using pointers::pointer_type;
    return {[](pointer_type handle) -> seen_symbol_type<pointer_type> {
                // Answered first, as a terminal without members, so that the reads below never get
                // an empty handle.
                if (handle == pointer_type()) return {listed_kind_type::terminal, "(an empty handle)", {}};
                const std::string name = pointers::constant_reference(handle).name();
                const managed_form::lists::list& members = readers::member_list(handle);
                switch (readers::kind(handle)) {
                    case kind_type::selection:
                        return {listed_kind_type::selection, name, {members.begin(), members.end()}};
                    case kind_type::sequence:
                        return {listed_kind_type::sequence, name, {members.begin(), members.end()}};
                    // Leaves the switch for the return below it, which passes on no members and
                    // also ends the function for a value outside the three kinds.
                    case kind_type::terminal: break;
                }
                return {listed_kind_type::terminal, name, {}};
            },
            [](pointer_type handle) {
                // The entries are asked for at each call, not kept from when the view was made. A
                // handle in third place reads "entry 3".
                const std::size_t number = entry_number(pointers::inspection::entries(), handle);
                return number == 0 ? std::string("no entry") : "entry " + std::to_string(number);
            }};
}

}  // namespace test_support
