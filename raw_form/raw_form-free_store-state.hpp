// The free store's state: the static buffer it starts in, the chunks it has
// taken from the heap, and its bump pointer. For raw_form.cpp, which defines
// the store and grows it, and for the testing library, whose
// release_free_store() gives every chunk back and starts the store again in
// its static buffer; the programs never release it.
//
// Not a public header: only those two sources include it.
#pragma once

#include <array>
#include <cstddef>

#include "grammar_forms/raw_form/raw_form-free_store.hpp"

namespace raw_form {

// The one class that free_store_type lets reach its bump pointer.
class free_store_access_type {
public:
    free_store_access_type() = delete;

    // The head of a chunk taken from the heap; its room follows it.
    struct chunk_type {
        chunk_type* previous;
    };

    // Room for the program's grammar before the store asks the heap for more.
    static constexpr std::size_t in_place_size = 4096;
    alignas(std::max_align_t) static std::array<std::byte, in_place_size> in_place;

    // The chunks taken since the store last started in the static buffer, the
    // latest first; each one is had with ::operator new.
    static chunk_type* chunks;

    // The size of the chunk to take next, unless an object needs more.
    static constexpr std::size_t first_chunk_size = 2 * in_place_size;
    static std::size_t next_chunk_size;

    // The unused part of the current chunk, or of the static buffer.
    static std::byte*& next() noexcept { return free_store_type::next_; }
    static std::byte*& end() noexcept { return free_store_type::end_; }
};

}  // namespace raw_form
