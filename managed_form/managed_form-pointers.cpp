#include "managed_form/managed_form-pointers.hpp"

#include <optional>

namespace managed_form::pointers {

namespace {

// Exists from the unit's start-up to its clean-up; value() refuses any use
// outside that time.
constinit std::optional<dlls> all_pointers;

dlls& store() { return all_pointers.value(); }

}  // namespace

pointer_type new_pointer(const token_type& element) { return detail::new_entry(element.clone()); }

pointer_type detail::new_entry(std::unique_ptr<token_type> element) {
    dlls& symbols = store();
    // The symbol exists before the entry; if the entry cannot be had, the
    // symbol is destroyed and nothing changes.
    symbols.push_back(std::move(element));
    return pointer_type(&symbols.back());
}

std::unique_ptr<token_type> element(pointer_type pointer) { return constant_reference(pointer).clone(); }

const token_type& constant_reference(pointer_type pointer) {
    if (pointer.entry_ == nullptr) runtime::raise(no_element_error_type());
    return **pointer.entry_;
}

void replace_element(pointer_type pointer, pointer_type new_value) {
    std::unique_ptr<token_type> copy = element(new_value);
    if (pointer.entry_ == nullptr) runtime::raise(no_element_error_type());
    *pointer.entry_ = std::move(copy);
}

void start_up() { all_pointers.emplace(); }

void clean_up() noexcept {
    if (!all_pointers) return;
    while (!all_pointers->empty()) all_pointers->pop_front();
    all_pointers.reset();
}

std::vector<pointer_type> inspection::entries() {
    std::vector<pointer_type> handles;
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (dlls::value_type& entry : store()) handles.push_back(pointer_type(&entry));
    return handles;
}

}  // namespace managed_form::pointers
