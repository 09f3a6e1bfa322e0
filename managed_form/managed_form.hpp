// Managed symbols: grammar symbols as values.
//
// A symbol owns its name and is copied and destroyed like any value; it never
// refers to another symbol by address, only through the store's handles. A
// symbol known only through the root kind is copied whole with clone(),
// which keeps its dynamic kind and all its fields, into a memory resource:
// the store keeps its symbols in memory of its own.
//
// One thread only: nothing here is locked.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>

namespace managed_form {

class token_type;

// Destroys a symbol made in a memory resource and gives its memory back.
class symbol_deleter_type {
public:
    symbol_deleter_type() noexcept = default;
    symbol_deleter_type(std::pmr::memory_resource& memory, std::size_t size, std::size_t alignment) noexcept
        : memory_(&memory), size_(size), alignment_(alignment) {}

    void operator()(token_type* symbol) const noexcept;

private:
    std::pmr::memory_resource* memory_ = nullptr;
    std::size_t size_ = 0;  // of the symbol's own kind
    std::size_t alignment_ = 0;
};

// An owning pointer to a symbol of any kind, made in a memory resource.
using symbol_pointer_type = std::unique_ptr<token_type, symbol_deleter_type>;

// A new symbol of kind `Kind` made in `memory` from `arguments`.
template <class Kind, class... Arguments>
symbol_pointer_type make_symbol(std::pmr::memory_resource& memory, Arguments&&... arguments) {
    Kind* symbol = std::pmr::polymorphic_allocator<>(&memory).new_object<Kind>(std::forward<Arguments>(arguments)...);
    return symbol_pointer_type(symbol, symbol_deleter_type(memory, sizeof(Kind), alignof(Kind)));
}

namespace constructors {
// A new terminal whose name is `name`, character for character.
token_type operator+(std::string_view name);
}  // namespace constructors

// The root symbol kind; a terminal is a plain token_type.
class token_type {
public:
    token_type() = default;  // no name

    // The symbol's full rendering; for the root kind its name, or "<null>".
    virtual std::string image() const;

    // The symbol's own name as the root kind renders it, whatever its kind.
    virtual std::string name() const final;

    // A copy of the whole symbol, of its own dynamic kind, made in `memory`.
    virtual symbol_pointer_type clone(std::pmr::memory_resource& memory) const;

    virtual ~token_type() = default;

    // Copying through the root kind slices a composite: clone() copies whole.
    token_type(const token_type&) = default;
    token_type(token_type&&) noexcept = default;
    token_type& operator=(const token_type&) = default;
    token_type& operator=(token_type&&) noexcept = default;

protected:
    // By value: the caller's string is moved in.
    // cppcheck-suppress passedByValue
    explicit token_type(std::string name) noexcept : name_(std::move(name)) {}

private:
    friend token_type constructors::operator+(std::string_view);

    std::string name_;  // empty for a symbol without a name
};

}  // namespace managed_form
