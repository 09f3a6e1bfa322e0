// The free store that every raw symbol, name text and chain node is
// allocated from; raw_form.hpp's allocate() and new_text() are its users.
//
// It starts in a static buffer and grows by chunks taken from the heap with
// operator new, each twice the size of the one before. It only grows:
// nothing in it is released while the program runs, and its chunks go with
// the process. Taking memory is a bump of a pointer, inline; only what does
// not fit in the current chunk calls out, to take the next one.
//
// One thread only: nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "grammar_forms/runtime/failure.hpp"  // for its refusal of a build without RTTI or exceptions

namespace raw_form {

// An alignment that is not a power of two was asked of the free store.
class alignment_error_type : public grammar_forms::runtime::failure_type {
public:
    alignment_error_type() noexcept : failure_type("alignment not a power of two") {}
};

class free_store_type {
public:
    free_store_type() = delete;

    // `size` bytes aligned to `alignment`. Raises alignment_error_type, taking
    // nothing, when `alignment` is not a power of two, and std::bad_alloc
    // when the heap has no chunk to give, or when `size` and `alignment`
    // together pass what can be addressed.
    [[nodiscard]] static void* allocate(std::size_t size, std::size_t alignment) {
        const auto room = static_cast<std::size_t>(end_ - next_);
        const std::size_t padding = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
        // An alignment with more than one bit set goes out of line, to be
        // refused there; for an alignment known when compiling, as every
        // caller's in the form is, the test costs nothing. Zero has no bit,
        // but its padding is the whole address space, which never fits.
        if ((alignment & (alignment - 1)) != 0 || padding > room || size > room - padding)
            return allocate_in_new_chunk(size, alignment);
        std::byte* const memory = next_ + padding;
        next_ = memory + size;
        return memory;
    }

private:
    // Only raw_form.cpp and the testing library reach the store's state,
    // through the class that raw_form-free_store-state.hpp defines.
    friend class free_store_access_type;

    static void* allocate_in_new_chunk(std::size_t size, std::size_t alignment);

    // The unused part of the current chunk, or of the static buffer.
    static std::byte* next_;
    static std::byte* end_;
};

}  // namespace raw_form
