/*
 * Alternatives joined with `||` or `/` become a selection; a left operand given by const reference
 * is cloned first.
 */
#include "grammar_forms/raw_form/raw_form-selection.hpp"

namespace raw_form::selection {

token_type operator||(raw_form::token_access_type left, raw_form::token_access_type right) { return left / right; }

token_type operator/(const raw_form::token_type& left, raw_form::token_access_type right) {
    return left.clone() / right;
}

}  // namespace raw_form::selection
