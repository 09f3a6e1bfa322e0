/*
 * Frees the store's chunks newest first, then points allocation back at the in-place buffer.
 */
#include "testing/raw_form-testing.hpp"

#include <new>
#include <utility>

#include "raw_form/raw_form-free_store-state.hpp"

namespace raw_form {

// Each chunk's previous link is read before that chunk is deleted.
void testing::release_free_store() noexcept {
    using state = free_store_access_type;
    while (state::chunks != nullptr) ::operator delete(std::exchange(state::chunks, state::chunks->previous));
    // Left unreset, next and end could point into a deleted chunk.
    state::next() = state::in_place.data();
    state::end() = state::in_place.data() + state::in_place.size();
    state::next_chunk_size = state::first_chunk_size;
}

}  // namespace raw_form
