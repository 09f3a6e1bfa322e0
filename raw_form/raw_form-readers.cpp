#include "grammar_forms/raw_form/raw_form-readers.hpp"

#include <typeinfo>

#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"

namespace raw_form::readers {

// The composite kinds are final, so a symbol's exact type tells its kind.
kind_type kind(const token_type& token) noexcept {
    if (typeid(token) == typeid(selection::token_type)) return kind_type::selection;
    if (typeid(token) == typeid(sequence::token_type)) return kind_type::sequence;
    return kind_type::terminal;
}

// NOLINTBEGIN(cppcoreguidelines-pro-type-static-cast-downcast): kind() checked the exact type
lists::list_type members(const token_type& token) noexcept {
    switch (kind(token)) {
        case kind_type::selection: return static_cast<const selection::token_type&>(token).list();
        case kind_type::sequence: return static_cast<const sequence::token_type&>(token).list();
        case kind_type::terminal: break;
    }
    return {};
}
// NOLINTEND(cppcoreguidelines-pro-type-static-cast-downcast)

}  // namespace raw_form::readers
