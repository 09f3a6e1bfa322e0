/*
 * Two symbols joined with `&` make a sequence whose chain takes left first, then right.
 */
#include "grammar_forms/raw_form/raw_form-sequence.hpp"

namespace raw_form::sequence {

token_type operator&(raw_form::token_access_type left, raw_form::token_access_type right) {
    return {std::nullopt, lists::add(right, lists::add(left, {}))};
}

}  // namespace raw_form::sequence
