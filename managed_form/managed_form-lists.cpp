/*
 * Walks a list by position and renders its names, with has_element() as the one end test the other
 * functions rely on.
 */
#include "managed_form/managed_form-lists.hpp"

namespace managed_form::lists {

position_type first(const list& container) noexcept { return {&container, container.begin()}; }

bool has_element(position_type position) noexcept {
    // The null test must come first: a default position's iterator belongs to no list and cannot
    // be compared.
    return position.container_ != nullptr && position.at_ != position.container_->end();
}

pointers::pointer_type element(position_type position) {
    if (!has_element(position)) runtime::raise(pointers::no_element_error_type());
    return *position.at_;
}

position_type next(position_type position) noexcept {
    if (has_element(position)) ++position.at_;
    return position;
}

std::string join_names(const list& members, std::string_view separator) {
    std::string text;
    for (position_type position = first(members); has_element(position);) {
        text += pointers::constant_reference(element(position)).name();
        position = next(position);
        // Tested after the step, so a separator only falls between names: "a", "b" gives "a | b".
        if (has_element(position)) text += separator;
    }
    return text;
}

}  // namespace managed_form::lists
