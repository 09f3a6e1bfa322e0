/*
 * Keeps symbols and their name texts in one program-wide store that grows by chunks, and refills
 * existing symbols in place. Unary plus copies a name into the store, then allocates a terminal
 * that refers to the copy.
 */
#include "grammar_forms/raw_form/raw_form.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <new>
#include <typeinfo>
#include <utility>

namespace raw_form {

void detail::raise_access_error() { grammar_forms::runtime::raise(access_error_type()); }

constinit detail::program_free_store_type detail::program_free_store;

// The link to the previous chunk lies inside the chunk being freed, so it is read before the
// delete.
free_store_type::~free_store_type() {
    while (chunks_ != nullptr) ::operator delete(std::exchange(chunks_, chunks_->previous));
}

void* free_store_type::allocate_in_new_chunk(std::size_t size, std::size_t alignment) {
    if (!std::has_single_bit(alignment)) grammar_forms::runtime::raise(alignment_error_type());
    // The chunk's head and the padding that `alignment` may need come first,
    // and its last byte stays unused; beyond that, the chunk is as large as
    // the object needs.
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    // Subtracting from the maximum, rather than adding to size, keeps the test itself from
    // wrapping around.
    if (size > most - sizeof(chunk_type) - alignment) grammar_forms::runtime::raise(std::bad_alloc());
    const std::size_t chunk_size = std::max(next_chunk_size_, sizeof(chunk_type) + alignment + size);
    // A throw here leaves every member as it was, so the store still holds its old chunks.
    void* const memory = ::operator new(chunk_size);
    // operator new makes the head implicitly: a struct of one pointer.
    auto* const chunk = static_cast<chunk_type*>(memory);
    chunk->previous = chunks_;
    chunks_ = chunk;
    // Doubling starts from the size really taken: a 5000-byte chunk makes the next at least 10000.
    // Near the maximum it saturates instead of wrapping.
    next_chunk_size_ = chunk_size <= most / 2 ? 2 * chunk_size : most;
    next_ = static_cast<std::byte*>(memory) + sizeof(chunk_type);
    end_ = static_cast<std::byte*>(memory) + chunk_size;
    return allocate(size, alignment);  // fits now
}

// The copy gets no terminating zero; its length lives only in the view.
text_access_type new_text(std::string_view text) {
    char* characters = static_cast<char*>(program_free_store().allocate(text.size(), 1));
    std::copy(text.begin(), text.end(), characters);
    return text_access_type(std::string_view(characters, text.size()));
}

std::string token_type::image() const { return name_.is_null() ? std::string("<null>") : std::string(*name_); }

// The qualified call bypasses overrides, so a derived symbol still gives its bare name.
std::string token_type::name() const { return token_type::image(); }

token_access_type token_type::clone() const { return allocate<token_type>(name_); }

void token_type::assign_contents(const token_type& source, assign_key_type) { name_ = source.name_; }

// Compares exact dynamic types, so even a base and its derived kind are refused, before target
// changes.
void assign(token_access_type target, token_access_type source) {
    const token_type& from = *source;
    token_type& to = *target;
    if (typeid(to) != typeid(from)) grammar_forms::runtime::raise(tag_error_type());
    to.assign_contents(from, assign_key_type());
}

token_access_type operator+(std::string_view name) { return allocate<token_type>(new_text(name)); }

}  // namespace raw_form
