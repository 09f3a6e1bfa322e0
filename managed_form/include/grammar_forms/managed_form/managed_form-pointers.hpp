// The store: the one program-wide list that owns every stored symbol, and the
// handles that designate its entries.
//
// Entries are only appended, never moved or removed while the program runs,
// so a handle stays valid from new_pointer() until the store is released in
// the program-exit clean-up. Replacing the symbol in an entry keeps the
// entry: every handle to it, also those inside stored composites, reaches the
// new symbol. Handles own nothing. Every operation either completes or, when
// it fails (memory running out included), leaves the store and its argument
// as they were.
//
// Example:
//   using namespace managed_form::operators;
//   using managed_form::pointers::pointer_type;
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   const pointer_type x = managed_form::pointers::new_pointer(+"x"sv);
//   const pointer_type placeholder = managed_form::pointers::new_pointer(managed_form::selection::null_selection());
//   managed_form::pointers::replace_element(placeholder, x);
//   const std::unique_ptr<managed_form::token_type> copy = managed_form::pointers::element(placeholder);  // "x"
//
// One thread only: nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <new>

#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/failure.hpp"

namespace managed_form::pointers {

// The pool that the nodes of every list of handles, and the store's entries,
// come from: blocks of one size, carved from chunks that it takes from the
// heap with ::operator new. A block given back is kept for whichever list or
// store needs one next, whoever holds it: the pool keeps its chunks until the
// program exits, so it holds as much memory as the most blocks held at once,
// and taking a block is an allocation only when no block is free. One
// thread only.
class node_pool_type {
public:
    // Room for a list node of two links and a handle (an address and a
    // 64-bit generation), rounded up to a multiple of max_align_t's
    // alignment, so that every block of a chunk is aligned as that is: 32
    // bytes on 64 bits, and on 32 bits too, where the node takes 20.
    static constexpr std::size_t block_size =
        (3 * sizeof(void*) + sizeof(std::uint64_t) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
        alignof(std::max_align_t);

    constexpr node_pool_type() noexcept = default;
    node_pool_type(const node_pool_type&) = delete;
    node_pool_type& operator=(const node_pool_type&) = delete;
    // Gives every chunk back: no block may be in use any more.
    ~node_pool_type();

    // A free block, or one of a new chunk; should that chunk not be had,
    // std::bad_alloc and the pool is as it was.
    [[nodiscard]] void* allocate() {
        if (free_ == nullptr) add_chunk();
        block_type* block = free_;
        free_ = block->next;
        ++taken_;
        return block;
    }
    // When the last block taken comes back, the blocks are laid out again in
    // the order of their chunks, so that a list made next has its nodes side
    // by side, however the blocks were given back.
    void deallocate(void* block) noexcept {
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the block is the pool's, linked into its free list
        free_ = ::new (block) block_type{free_};
        if (--taken_ == 0) lay_out();
    }

    // The blocks each chunk taken from now on holds (at least 1), and those
    // free now.
    void set_blocks_per_chunk(std::size_t blocks) noexcept { blocks_per_chunk_ = blocks < 1 ? 1 : blocks; }
    [[nodiscard]] std::size_t blocks_per_chunk() const noexcept { return blocks_per_chunk_; }
    [[nodiscard]] std::size_t free_blocks() const noexcept { return blocks_ - taken_; }

private:
    struct block_type {
        block_type* next;
    };

    void add_chunk();
    void carve(std::byte* chunk, std::size_t blocks) noexcept;
    void lay_out() noexcept;

    block_type* free_ = nullptr;
    void* chunks_ = nullptr;  // the last chunk; each begins with the one before, and its count of blocks
    std::size_t blocks_ = 0;  // in every chunk
    std::size_t taken_ = 0;   // and not given back
    std::size_t blocks_per_chunk_ = 4096 / block_size - 1;  // a chunk of 4 KiB with its link
};

// The program's one pool; the store's allocator and the lists' take from it.
inline constinit node_pool_type node_pool;

// Takes single nodes from node_pool, anything else from the heap. Stateless,
// so lists move their nodes without allocating.
template <class Node>
class node_allocator_type {
public:
    using value_type = Node;
    node_allocator_type() noexcept = default;
    template <class Other>
    // NOLINTNEXTLINE(google-explicit-constructor): allocators convert implicitly
    // cppcheck-suppress noExplicitConstructor
    node_allocator_type(const node_allocator_type<Other>&) noexcept {}

    [[nodiscard]] Node* allocate(std::size_t count) {
        if (fits && count == 1) return static_cast<Node*>(node_pool.allocate());
        return std::allocator<Node>().allocate(count);
    }
    void deallocate(Node* node, std::size_t count) noexcept {
        if (fits && count == 1) return node_pool.deallocate(node);
        std::allocator<Node>().deallocate(node, count);
    }
    friend bool operator==(node_allocator_type, node_allocator_type) noexcept { return true; }

private:
    static constexpr bool fits =
        sizeof(Node) <= node_pool_type::block_size && alignof(Node) <= alignof(std::max_align_t);
};

// The store's kind of list: each entry owns one symbol of any kind, never
// null. Its entries are blocks of node_pool.
using dlls = std::list<std::unique_ptr<token_type>, node_allocator_type<std::unique_ptr<token_type>>>;

// Where symbols live, and who frees them: each entry is a block of
// node_pool, the symbol in it on the heap. The store owns its entries and
// their symbols; replace_element() frees what it replaces, and the clean-up
// frees every entry and symbol left. Every other symbol (a terminal or composite
// value wherever its holder keeps it, a copy from element() on the heap) is
// an ordinary value: its holder may keep it past the store's clean-up, even
// past a new start-up, and destroying it frees everything it holds. Only
// its handles then lead nowhere: each handle carries the generation of the
// store that made it (each clean-up starts a new one), and reading a handle
// of a released store, also under a new start-up, raises
// released_store_error_type without touching what the store held. Copying
// and comparing such a handle stay safe.
//
// A handle: designates one entry of the store, or nothing (the default).
// Besides the entry, it holds the generation of the store that made it.
class pointer_type {
public:
    pointer_type() noexcept = default;

    // The same entry, or both empty.
    friend bool operator==(const pointer_type&, const pointer_type&) noexcept = default;

private:
    // Only the store makes handles and follows them, through the class its
    // own header (managed_form-pointers-store.hpp) defines.
    friend class store_access_type;
    friend struct std::hash<pointer_type>;

    pointer_type(dlls::value_type* entry, std::uint64_t generation) noexcept : entry_(entry), generation_(generation) {}

    dlls::value_type* entry_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace managed_form::pointers

// A handle hashes by the entry it designates, as == compares it: the key of
// a map from a symbol's identity, as a parse's memo keeps one, which never
// looks inside a handle.
template <>
struct std::hash<managed_form::pointers::pointer_type> {
    [[nodiscard]] std::size_t operator()(const managed_form::pointers::pointer_type& handle) const noexcept {
        return std::hash<const void*>()(handle.entry_);
    }
};

namespace managed_form::pointers {

// Stores a copy of `element`, of its dynamic kind, in a new last entry.
// Outside the unit's start-up and clean-up, not_started_error_type.
[[nodiscard]] pointer_type new_pointer(const token_type& element);

// Stores `element` itself, of its dynamic kind, in a new last entry: its
// fields are moved in once the entry and the symbol's storage are had, so a
// failure (not_started_error_type outside the unit's start-up and clean-up
// among them) leaves `element` as it was.
[[nodiscard]] pointer_type new_pointer(token_type&& element);

// A copy of the symbol stored behind `pointer` now, owned by the caller.
[[nodiscard]] std::unique_ptr<token_type> element(pointer_type pointer);

// The symbol stored behind `pointer`, read in place: no copy. The reference
// holds until that entry is replaced.
[[nodiscard]] const token_type& constant_reference(pointer_type pointer);

// Puts a copy of the symbol behind `new_value` into the entry of `pointer`,
// then frees what the entry held before: a symbol of the same kind is
// assigned the copy in place, any other is replaced by a new symbol. Should
// the copy not be had, the entry is as it was. The two entries stay
// independent. Both may be the same handle.
void replace_element(pointer_type pointer, pointer_type new_value);

// The unit's start-up and clean-up: the store is made empty, and released
// by destroying its symbols from the first entry to the last; the clean-up
// starts a new generation, so no handle made before it is read again. There
// is no store before the start-up or after the clean-up: what needs one
// (new_pointer, infix +, null_selection()) raises not_started_error_type,
// changing nothing; reading a handle raises what it raises while a store
// runs (no_element_error_type, released_store_error_type). A second
// start-up without a clean-up in between raises grammar_forms::runtime::started_twice_error_type
// and leaves the store as it was; a clean-up of a store that is not started
// does nothing.
void start_up();
void clean_up() noexcept;

// An empty handle (or list position) was given where an entry is needed.
class no_element_error_type : public grammar_forms::runtime::failure_type {
public:
    no_element_error_type() noexcept : failure_type("Position cursor has no element") {}
};

// The store was needed before the unit's start-up or after its clean-up:
// there is no store then. A handle made at namespace scope is made before
// any start-up, and so raises it before main.
class not_started_error_type : public grammar_forms::runtime::failure_type {
public:
    not_started_error_type() noexcept : failure_type("store not started") {}
};

// A handle was read after the store that made it was released: its entry is
// gone, also when a new store has started since.
class released_store_error_type : public grammar_forms::runtime::failure_type {
public:
    released_store_error_type() noexcept : failure_type("handle of a released store") {}
};

}  // namespace managed_form::pointers
