#include "grammar_forms/managed_form/managed_form-lists.hpp"

namespace managed_form::lists {

const handles_type& list::no_handles() noexcept {
    static const handles_type none;
    return none;
}

position_type first(const list& container) noexcept { return {&container, container.epoch_, container.begin()}; }

bool has_element(position_type position) {
    if (position.container_ == nullptr) return false;
    // Checked before the iterator is looked at: a stale one may lead into
    // another list's nodes, or into freed ones.
    if (position.epoch_ != position.container_->epoch_) grammar_forms::runtime::raise(stale_position_error_type());
    // A position made while its list was empty stays past the last handle
    // once handles are appended, as a standard list's end does.
    return position.at_ != position.container_->end() && position.at_ != list::no_handles().end();
}

pointers::pointer_type element(position_type position) {
    if (!has_element(position)) grammar_forms::runtime::raise(pointers::no_element_error_type());
    return *position.at_;
}

position_type next(position_type position) {
    if (has_element(position)) ++position.at_;
    return position;
}

std::string join_names(const list& members, std::string_view separator) {
    // The list's own iterators: it does not change while it is read.
    std::string text;
    for (auto at = members.begin(); at != members.end(); ++at) {
        if (at != members.begin()) text += separator;
        text += pointers::constant_reference(*at).name();
    }
    return text;
}

}  // namespace managed_form::lists
