// The free store: the bump allocator that every raw symbol, name text and
// chain node is made in, and the reference to a name text made there.
//
// A store takes chunks from the heap with operator new, each twice the size
// of the one before, and hands out memory from the latest one by a bump of a
// pointer, inline; only what does not fit calls out, to take the next chunk.
// Nothing in a store is released one by one: a store gives back all of its
// chunks at once, when it is destroyed. new_text() here and raw_form.hpp's
// allocate() make everything in one program-wide store,
// program_free_store(), which is never destroyed: its chunks go with the
// process, so every symbol and text lives until the program ends. One thread
// only: nothing here is locked.
//
// Example:
//   raw_form::free_store_type store;  // a store of one's own, given back when it goes
//   void* const memory = store.allocate(24, alignof(std::max_align_t));
//   static_cast<char*>(memory)[23] = 'x';
//   const raw_form::text_access_type name = raw_form::new_text("EOF");  // in the program's store
//   const std::string characters(*name);  // "EOF"
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "grammar_forms/runtime/failure.hpp"

namespace raw_form {

class free_store_type {
public:
    constexpr free_store_type() noexcept = default;  // empty: it takes its first chunk when first asked
    free_store_type(const free_store_type&) = delete;
    free_store_type& operator=(const free_store_type&) = delete;
    ~free_store_type();  // gives back every chunk: all made in the store is gone

    // `size` bytes aligned to `alignment`, valid until the store is
    // destroyed. Raises alignment_error_type, taking nothing, when
    // `alignment` is not a power of two, and std::bad_alloc when the heap has
    // no chunk to give, or when `size` and `alignment` together pass what can
    // be addressed.
    [[nodiscard]] void* allocate(std::size_t size, std::size_t alignment) {
        const auto room = static_cast<std::size_t>(end_ - next_);
        const std::size_t padding = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
        // An alignment with more than one bit set goes out of line, to be
        // refused there; for an alignment known when compiling, as every
        // caller's in the form is, the test costs nothing. Zero has no bit,
        // but its padding is the whole address space, which never fits. A
        // chunk's last byte stays unused, so that an empty store, which has
        // no room at all, takes a chunk even for no bytes.
        if ((alignment & (alignment - 1)) != 0 || padding > room || size >= room - padding)
            return allocate_in_new_chunk(size, alignment);
        std::byte* const memory = next_ + padding;
        next_ = memory + size;
        return memory;
    }

private:
    // The head of a chunk taken from the heap; its room follows it.
    struct chunk_type {
        chunk_type* previous;
    };

    void* allocate_in_new_chunk(std::size_t size, std::size_t alignment);

    static constexpr std::size_t first_chunk_size = 8192;

    // The unused part of the current chunk; both null in an empty store.
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    chunk_type* chunks_ = nullptr;                    // the latest first; each one had with ::operator new
    std::size_t next_chunk_size_ = first_chunk_size;  // unless an object needs more
};

// An alignment that is not a power of two was asked of a free store.
class alignment_error_type : public grammar_forms::runtime::failure_type {
public:
    alignment_error_type() noexcept : failure_type("alignment not a power of two") {}
};

namespace detail {

// Holds the program-wide store without ever destroying it.
union program_free_store_type {
    constexpr program_free_store_type() noexcept : store() {}
    // Destroys nothing, where a defaulted one would be deleted: a union's
    // member is destroyed only by name.
    // NOLINTNEXTLINE(modernize-use-equals-default)
    ~program_free_store_type() {}
    program_free_store_type(const program_free_store_type&) = delete;
    program_free_store_type& operator=(const program_free_store_type&) = delete;
    free_store_type store;
};

extern program_free_store_type program_free_store;

// Raises raw_form.hpp's access_error_type.
[[noreturn]] void raise_access_error();

}  // namespace detail

// The store that allocate() and new_text() make everything in: one for the
// whole program, never destroyed.
[[nodiscard]] inline free_store_type& program_free_store() noexcept {
    return detail::program_free_store.store;  // NOLINT(cppcoreguidelines-pro-type-union-access): its one member
}

class text_access_type;

// A copy of `text` in the program's free store: the only way to a name text.
[[nodiscard]] text_access_type new_text(std::string_view text);

// A nullable, non-owning reference to a name text of the free store; null
// for a symbol without a name, while the empty text is a name. The characters
// never change, so symbols share a name by copying the reference.
class text_access_type {
public:
    constexpr text_access_type() noexcept = default;
    // Implicit, as for std::optional: std::nullopt is no name.
    // cppcheck-suppress noExplicitConstructor
    constexpr text_access_type(std::nullopt_t) noexcept {}

    [[nodiscard]] constexpr bool is_null() const noexcept { return !text_.has_value(); }

    // A view of the characters, by value: they live as long as the free
    // store, longer than this reference. Raises access_error_type for a null
    // reference.
    [[nodiscard]] std::string_view operator*() const {
        if (is_null()) detail::raise_access_error();
        return *text_;
    }

private:
    constexpr explicit text_access_type(std::string_view text) noexcept : text_(text) {}
    friend text_access_type new_text(std::string_view);

    std::optional<std::string_view> text_;
};

}  // namespace raw_form
