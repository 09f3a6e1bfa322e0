// The readers sit above both composite kinds, so that the store below them
// need know neither.
#include "grammar_forms/managed_form/managed_form-readers.hpp"

#include <typeinfo>

#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"

namespace managed_form::readers {

namespace {

// The composite kinds are final, so a symbol's exact type tells its kind.
kind_type kind_of(const token_type& symbol) noexcept {
    if (typeid(symbol) == typeid(selection::token_type)) return kind_type::selection;
    if (typeid(symbol) == typeid(sequence::token_type)) return kind_type::sequence;
    return kind_type::terminal;
}

}  // namespace

kind_type kind(pointers::pointer_type pointer) { return kind_of(pointers::constant_reference(pointer)); }

lists::list members(pointers::pointer_type pointer) { return member_list(pointer); }

// NOLINTBEGIN(cppcoreguidelines-pro-type-static-cast-downcast): kind_of() checked the exact type
const lists::list& member_list(pointers::pointer_type pointer) {
    const token_type& symbol = pointers::constant_reference(pointer);
    switch (kind_of(symbol)) {
        case kind_type::selection: return static_cast<const selection::token_type&>(symbol).list();
        case kind_type::sequence: return static_cast<const sequence::token_type&>(symbol).list();
        case kind_type::terminal: break;
    }
    // Made on first use, so that a reader called during another unit's
    // static initialisation finds it made.
    static const lists::list no_members;
    return no_members;
}
// NOLINTEND(cppcoreguidelines-pro-type-static-cast-downcast)

}  // namespace managed_form::readers
