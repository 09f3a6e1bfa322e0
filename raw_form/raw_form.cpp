#include "raw_form/raw_form.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <new>
#include <typeinfo>
#include <utility>

namespace raw_form {

void raise_access_error() { runtime::raise(access_error_type()); }

namespace {

// Room for the program's grammar before the free store asks the heap for more.
alignas(std::max_align_t) constinit std::array<std::byte, 4096> in_place{};

// The head of a chunk taken from the heap; its room follows it.
struct chunk_type {
    chunk_type* previous;
};

// The chunks taken since the store last started in the static buffer, the
// latest first.
constinit chunk_type* chunks = nullptr;

constexpr std::size_t first_chunk_size = 2 * in_place.size();
constinit std::size_t next_chunk_size = first_chunk_size;

}  // namespace

constinit std::byte* free_store_type::next_ = in_place.data();
constinit std::byte* free_store_type::end_ = in_place.data() + in_place.size();

void* free_store_type::allocate_in_new_chunk(std::size_t size, std::size_t alignment) {
    // The chunk's head and the padding that `alignment` may need come first;
    // beyond its room, the chunk is as large as the object needs.
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    if (size > most - sizeof(chunk_type) - alignment) runtime::raise(std::bad_alloc());
    const std::size_t chunk_size = std::max(next_chunk_size, sizeof(chunk_type) + alignment + size);
    void* const memory = ::operator new(chunk_size);
    // operator new makes the head implicitly: a struct of one pointer.
    auto* const chunk = static_cast<chunk_type*>(memory);
    chunk->previous = chunks;
    chunks = chunk;
    next_chunk_size = chunk_size <= most / 2 ? 2 * chunk_size : most;
    next_ = static_cast<std::byte*>(memory) + sizeof(chunk_type);
    end_ = static_cast<std::byte*>(memory) + chunk_size;
    return allocate(size, alignment);  // fits now
}

void free_store_type::release() noexcept {
    while (chunks != nullptr) ::operator delete(std::exchange(chunks, chunks->previous));
    next_ = in_place.data();
    end_ = in_place.data() + in_place.size();
    next_chunk_size = first_chunk_size;
}

text_access_type new_text(std::string_view text) {
    char* characters = static_cast<char*>(free_store_type::allocate(text.size(), 1));
    std::copy(text.begin(), text.end(), characters);
    return text_access_type(std::string_view(characters, text.size()));
}

std::string token_type::image() const { return name_.is_null() ? std::string("<null>") : std::string(*name_); }

std::string token_type::name() const { return token_type::image(); }

token_access_type token_type::clone() const { return allocate<token_type>(name_); }

void token_type::assign_contents(const token_type& source, assign_key_type) { name_ = source.name_; }

void assign(token_access_type target, token_access_type source) {
    const token_type& from = *source;
    token_type& to = *target;
    if (typeid(to) != typeid(from)) runtime::raise(tag_error_type());
    to.assign_contents(from, assign_key_type());
}

token_access_type operator+(std::string_view name) { return allocate<token_type>(new_text(name)); }

}  // namespace raw_form
