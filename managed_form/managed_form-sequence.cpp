#include "managed_form/managed_form-sequence.hpp"

#include <utility>

namespace managed_form::sequence {

token_type operator&(pointers::pointer_type left, pointers::pointer_type right) {
    if (const auto* stored = dynamic_cast<const token_type*>(&pointers::constant_reference(left))) {
        return *stored & right;
    }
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

token_type operator&(token_type&& left, pointers::pointer_type right) {
    left.append(right);
    return std::move(left);
}

}  // namespace managed_form::sequence
