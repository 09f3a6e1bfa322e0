#include "raw_form/raw_form.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <typeinfo>

namespace raw_form {

void raise_access_error() { runtime::raise(access_error_type()); }

namespace {

// Room for the program's grammar before the free store asks the heap for more.
alignas(std::max_align_t) constinit std::array<std::byte, 4096> in_place{};

}  // namespace

std::pmr::monotonic_buffer_resource& detail::free_store() noexcept {
    static std::pmr::monotonic_buffer_resource store(in_place.data(), in_place.size());
    return store;
}

void* allocate_bytes(std::size_t size, std::size_t alignment) { return detail::free_store().allocate(size, alignment); }

text_access_type new_text(std::string_view text) {
    char* characters = static_cast<char*>(allocate_bytes(text.size(), 1));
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
