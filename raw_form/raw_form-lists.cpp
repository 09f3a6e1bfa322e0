/*
 * Grows chains by linking free-store nodes behind the last one, and walks them from the first to
 * the null cursor.
 */
#include "grammar_forms/raw_form/raw_form-lists.hpp"

namespace raw_form::lists {

list_type add(token_access_type token, list_type list) {
    if (list.first_.is_null()) {
        const cursor_type node = allocate<node_type>(token);
        return {node, node};
    }
    node_type& last = *list.last_;
    // Tested before allocating, so a refused call takes no node and leaves the chain unchanged.
    if (!last.next_.is_null()) grammar_forms::runtime::raise(extension_error_type());
    const cursor_type node = allocate<node_type>(token);
    last.next_ = node;
    return {list.first_, node};
}

cursor_type first(list_type list) noexcept { return list.first_; }

cursor_type next(cursor_type cursor) { return is_null(cursor) ? cursor : cursor->next_; }

token_access_type item(cursor_type cursor) { return cursor->item_; }

std::string join_names(list_type list, std::string_view separator) {
    std::string text;
    for (cursor_type cursor = first(list); !is_null(cursor);) {
        text += item(cursor)->name();
        cursor = next(cursor);
        // Having already advanced, this adds no separator after the last name: "a", "b" give "a |
        // b".
        if (!is_null(cursor)) text += separator;
    }
    return text;
}

}  // namespace raw_form::lists
