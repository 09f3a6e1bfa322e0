#include "managed_form/managed_form-pointers.hpp"

#include <array>
#include <optional>

namespace managed_form::pointers {

namespace {

// Room for a grammar of a few dozen symbols before the store's memory asks
// for more. Static, so that starting the store costs nothing for it.
alignas(std::max_align_t) constinit std::array<std::byte, 8192> in_place{};

// The store's memory: a monotonic resource that starts in `in_place` and
// asks the default resource of its start-up for more when it needs it. It
// counts what it hands out; giving back is the monotonic resource's, a no-op.
class store_memory_type final : public std::pmr::monotonic_buffer_resource {
public:
    store_memory_type() : monotonic_buffer_resource(in_place.data(), in_place.size()) {}
    store_memory_type(const store_memory_type&) = delete;
    store_memory_type& operator=(const store_memory_type&) = delete;
    ~store_memory_type() override = default;

    std::size_t allocations() const noexcept { return allocations_; }

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        void* taken = monotonic_buffer_resource::do_allocate(bytes, alignment);
        ++allocations_;
        return taken;
    }

    std::size_t allocations_ = 0;
};

struct store_type {
    store_memory_type memory;
    dlls all_pointers{&memory};  // destroyed before its memory
};

// Exists from the unit's start-up to its clean-up; value() refuses any use
// outside that time.
constinit std::optional<store_type> store;

dlls& entries() { return store.value().all_pointers; }

}  // namespace

std::pmr::memory_resource& memory() { return store.value().memory; }

pointer_type new_pointer(const token_type& element) { return detail::new_entry(element.clone(memory())); }

pointer_type detail::new_entry(symbol_pointer_type element) {
    dlls& symbols = entries();
    // The symbol exists before the entry; if the entry cannot be had, the
    // symbol is destroyed and nothing changes.
    symbols.push_back(std::move(element));
    return pointer_type(&symbols.back());
}

symbol_pointer_type element(pointer_type pointer) { return constant_reference(pointer).clone(memory()); }

const token_type& constant_reference(pointer_type pointer) {
    if (pointer.entry_ == nullptr) runtime::raise(no_element_error_type());
    return **pointer.entry_;
}

void replace_element(pointer_type pointer, pointer_type new_value) {
    symbol_pointer_type copy = element(new_value);
    if (pointer.entry_ == nullptr) runtime::raise(no_element_error_type());
    *pointer.entry_ = std::move(copy);
}

void start_up() { store.emplace(); }

void clean_up() noexcept {
    if (!store) return;
    dlls& symbols = store->all_pointers;
    while (!symbols.empty()) symbols.pop_front();
    store.reset();
}

std::vector<pointer_type> inspection::entries() {
    std::vector<pointer_type> handles;
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (dlls::value_type& entry : pointers::entries()) handles.push_back(pointer_type(&entry));
    return handles;
}

std::size_t inspection::allocations() noexcept { return store ? store->memory.allocations() : 0; }

}  // namespace managed_form::pointers
