#include "grammar_forms/managed_form/managed_form-sequence.hpp"

#include <typeinfo>
#include <utility>

namespace managed_form::sequence {

token_type operator&(pointers::pointer_type left, pointers::pointer_type right) {
    // token_type is final, so its exact type tells whether a symbol is one:
    // cheaper than a dynamic_cast, which walks the kinds of every symbol that
    // is not.
    const managed_form::token_type& stored = pointers::constant_reference(left);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast): the exact type is checked
    if (typeid(stored) == typeid(token_type)) return static_cast<const token_type&>(stored) & right;
    token_type result;
    result.append(left);
    result.append(right);
    return result;
}

token_type operator&(const token_type& left, pointers::pointer_type right) {
    token_type result = left;
    result.append(right);
    return result;
}

}  // namespace managed_form::sequence
