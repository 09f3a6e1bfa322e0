#include "grammar_forms/managed_form/managed_form-pointers.hpp"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>

#include "grammar_forms/runtime/program.hpp"
#include "managed_form/managed_form-pointers-store.hpp"

namespace managed_form::pointers {

namespace {

// Exists from the unit's start-up to its clean-up; all_pointers() refuses
// any use outside that time.
constinit std::optional<dlls> store;

// The generation of the store that runs now, or, between a clean-up and the
// next start-up, of the store to come. Each clean-up moves it on; 64 bits do
// not wrap.
constinit std::uint64_t generation = 0;

// Appends the symbol that `make` returns. The entry is made first, so that
// `make` runs only once nothing else can fail; should it fail itself, the
// entry goes again and the store is as it was.
template <class Make>
pointer_type append_entry(Make make) {
    dlls& symbols = store_access_type::all_pointers();
    dlls fresh(1);  // one entry, empty until make() fills it
    fresh.front() = make();
    symbols.splice(symbols.end(), fresh);  // moves the node: no allocation
    return store_access_type::handle(symbols.back());
}

}  // namespace

namespace {

// The first block of each chunk: its link to the chunk before it, and how
// many blocks follow.
struct chunk_header_type {
    void* before;
    std::size_t blocks;
};
static_assert(sizeof(chunk_header_type) <= node_pool_type::block_size);
// A chunk from ::operator new is aligned as max_align_t at least, and so,
// block_size being a multiple of it, is each of its blocks.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= alignof(std::max_align_t));

chunk_header_type& header_of(void* chunk) noexcept { return *static_cast<chunk_header_type*>(chunk); }

}  // namespace

node_pool_type::~node_pool_type() {
    while (chunks_ != nullptr) ::operator delete(std::exchange(chunks_, header_of(chunks_).before));
}

void node_pool_type::add_chunk() {
    auto* chunk = static_cast<std::byte*>(::operator new((blocks_per_chunk_ + 1) * block_size));
    ::new (chunk) chunk_header_type{std::exchange(chunks_, chunk), blocks_per_chunk_};
    blocks_ += blocks_per_chunk_;
    carve(chunk, blocks_per_chunk_);
}

// Puts the chunk's blocks on the free list, the first of them on top.
void node_pool_type::carve(std::byte* chunk, std::size_t blocks) noexcept {
    for (std::size_t block = blocks; block > 0; --block) {
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the block is the pool's, linked into its free list
        free_ = ::new (chunk + block * block_size) block_type{free_};
    }
}

void node_pool_type::lay_out() noexcept {
    free_ = nullptr;
    for (void* chunk = chunks_; chunk != nullptr; chunk = header_of(chunk).before)
        carve(static_cast<std::byte*>(chunk), header_of(chunk).blocks);
}

dlls& store_access_type::all_pointers() {
    if (!store) grammar_forms::runtime::raise(not_started_error_type());
    return *store;
}

pointer_type store_access_type::handle(dlls::value_type& entry) noexcept { return {&entry, generation}; }

dlls::value_type& store_access_type::entry(pointer_type pointer) {
    if (pointer.entry_ == nullptr) grammar_forms::runtime::raise(no_element_error_type());
    if (pointer.generation_ != generation) grammar_forms::runtime::raise(released_store_error_type());
    return *pointer.entry_;
}

pointer_type new_pointer(const token_type& element) {
    return append_entry([&] { return element.clone(); });
}

pointer_type new_pointer(token_type&& element) {
    return append_entry([&] { return std::move(element).clone(); });
}

std::unique_ptr<token_type> element(pointer_type pointer) { return constant_reference(pointer).clone(); }

const token_type& constant_reference(pointer_type pointer) { return *store_access_type::entry(pointer); }

void replace_element(pointer_type pointer, pointer_type new_value) {
    const token_type& source = constant_reference(new_value);
    source.copy_into(store_access_type::entry(pointer));
}

void start_up() {
    if (store) grammar_forms::runtime::raise(grammar_forms::runtime::started_twice_error_type());
    store.emplace();
}

void clean_up() noexcept {
    if (!store) return;
    ++generation;
    while (!store->empty()) store->pop_front();
    store.reset();
}

}  // namespace managed_form::pointers
