// The store and its values when memory runs out, and what they cost: every
// allocation an operation makes is made to fail in turn, and the store and
// the operation's argument must be as they were; symbols that go free their
// storage, so live memory stays flat; and each operation makes the
// allocations its design needs, no more.
//
// The allocations are counted, and made to fail, by the test support's
// global allocation functions (support/counting_allocator.hpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/output.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "managed_form/managed_form-run-grammar.hpp"
#include "support/capture.hpp"
#include "support/counting_allocator.hpp"
#include "support/grammar_shape.hpp"
#include "testing/managed_form-testing.hpp"

namespace {

using namespace std::string_view_literals;
namespace allocations = test_support::allocations;
using namespace managed_form::constructors;
using managed_form::pointers::pointer_type;
using managed_form::selection::operator/;
using managed_form::sequence::operator&;
namespace pointers = managed_form::pointers;
namespace selection = managed_form::selection;
namespace sequence = managed_form::sequence;

// Each entry's kind, name and rendering, in store order.
std::vector<std::string> store_contents() {
    std::vector<std::string> contents;
    for (const pointer_type entry : pointers::inspection::entries()) {
        const auto& symbol = pointers::constant_reference(entry);
        contents.push_back(std::string(typeid(symbol).name()) + " " + symbol.name() + " = " + symbol.image());
    }
    return contents;
}

std::string contents_of(const sequence::token_type& value) { return value.name() + " = " + value.image(); }

// Names too long to be kept in place, so that each is an allocation too.
constexpr std::string_view long_name = "a long name that does not fit in place";

// The heap's blocks in use, a block given back to the pool counted as given
// back: with one-block chunks, each is a chunk of its own.
std::int64_t live_memory() {
    return allocations::live() - static_cast<std::int64_t>(pointers::node_pool.free_blocks());
}

struct store_type {
    pointer_type terminal, sequence, rule, placeholder;
};

store_type make_store() {
    store_type store;
    store.terminal = pointers::new_pointer(+long_name);
    store.sequence = (store.terminal & store.terminal) + long_name;
    store.rule = store.sequence / store.terminal + long_name;
    store.placeholder = pointers::new_pointer(selection::null_selection());
    return store;
}

struct operation_case {
    std::string_view name;
    // Works on the store and on `value`, a sequence value of its own.
    std::function<void(const store_type&, sequence::token_type& value)> run;
};

const operation_case operations[] = {
    {"new_pointer of a terminal", [](const store_type&, auto&) { (void)pointers::new_pointer(+long_name); }},
    {"new_pointer of a stored composite",
     [](const store_type& s, auto&) { (void)pointers::new_pointer(pointers::constant_reference(s.rule)); }},
    {"new_pointer of a value", [](const store_type&, auto& value) { (void)pointers::new_pointer(value); }},
    {"new_pointer of a value moved in",
     [](const store_type&, auto& value) { (void)pointers::new_pointer(std::move(value)); }},
    {"replace_element", [](const store_type& s, auto&) { pointers::replace_element(s.placeholder, s.rule); }},
    {"replace_element in place", [](const store_type& s, auto&) { pointers::replace_element(s.rule, s.rule); }},
    {"element", [](const store_type& s, auto&) { (void)pointers::element(s.sequence); }},
    {"naming a value", [](const store_type&, auto& value) { (void)(value + long_name); }},
    {"naming a value moved in", [](const store_type&, auto& value) { (void)(std::move(value) + long_name); }},
    {"& of two handles, the left a sequence", [](const store_type& s, auto&) { (void)(s.sequence & s.terminal); }},
    {"& of two handles", [](const store_type& s, auto&) { (void)(s.terminal & s.rule); }},
    {"& on a value", [](const store_type& s, auto& value) { (void)(value & s.terminal); }},
    {"& on a value moved in", [](const store_type& s, auto& value) { (void)(std::move(value) & s.terminal); }},
    {"/", [](const store_type& s, auto&) { (void)(s.terminal / s.rule); }},
};

TEST(store_out_of_memory, every_failed_allocation_leaves_the_store_and_the_argument_as_they_were) {
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        long failures = 0;
        for (long allowed = 0;; ++allowed) {
            SCOPED_TRACE("after " + std::to_string(allowed) + " allocations");
            const pointers::inspection::one_block_chunks_type every_block_allocated;
            const grammar_forms::runtime::started_units_type units(managed_form::run::units());
            const store_type store = make_store();
            sequence::token_type value = (store.sequence & store.terminal) & store.rule;
            const std::vector<std::string> store_before = store_contents();
            const std::string value_before = contents_of(value);
            const std::int64_t live_before = live_memory();

            bool failed = false;
            allocations::fail_after(allowed);
            try {
                operation.run(store, value);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            allocations::fail_none();
            if (!failed) break;
            ++failures;
            EXPECT_EQ(store_contents(), store_before);
            EXPECT_EQ(contents_of(value), value_before);
            EXPECT_EQ(live_memory(), live_before) << "memory the failed operation took and kept";
        }
        EXPECT_GT(failures, 0) << "the operation allocated nothing";
    }
}

// Every symbol that goes, a replaced one included, frees its storage: the
// same rounds over and over leave as much memory in use as one round. Many
// rounds, so that memory kept in a pool or a growing arena would show too.
TEST(store_memory, stays_flat_as_symbols_are_replaced_fetched_and_composed) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const pointer_type a = pointers::new_pointer(+"a"sv), b = pointers::new_pointer(+"b"sv);
    const pointer_type placeholder = pointers::new_pointer(selection::null_selection());
    const pointer_type rule = ((a & b) + long_name) / a + long_name;
    const auto round = [&] {
        pointers::replace_element(placeholder, rule);
        (void)pointers::element(placeholder);
        (void)(a & b);
        (void)(a / b);
    };
    round();
    const std::int64_t live_before = allocations::live();
    for (int i = 0; i < 100000; ++i) round();
    const std::int64_t live_after = allocations::live();
    EXPECT_EQ(live_after, live_before);
}

// The allocations `make` makes.
template <class Make>
std::int64_t allocations_of(Make make) {
    const std::int64_t before = allocations::made();
    make();
    return allocations::made() - before;
}

struct cost_case {
    std::string_view what;  // and why it costs what it does
    // Works on `value`, a sequence of 3 members, made for it.
    std::function<void(sequence::token_type& value)> make;
    long want;
};

TEST(composition_cost, each_operation_makes_the_allocations_its_design_needs) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const pointer_type a = pointers::new_pointer(+"a"sv);
    const sequence::token_type three = (a & a) & a;
    const pointer_type stored = three + "S";
    const cost_case cases[] = {
        {"naming a value: its list and 3 members copied once, the symbol and its entry",
         [](auto& value) { (void)(std::as_const(value) + "N"); }, 6},
        {"naming a temporary: its list moves; the symbol and its entry",
         [](auto& value) { (void)(std::move(value) + "N"); }, 2},
        {"& on a const value: its list and 3 members copied, and the new one",
         [&](auto& value) { (void)(std::as_const(value) & a); }, 5},
        {"element: the symbol, its list and 3 members", [&](auto&) { (void)pointers::element(stored); }, 5},
        {"a named alternative set: its list and 2 members, the symbol and its entry",
         [&](auto&) { (void)((a / a) + "A"); }, 5},
        {"a chain of & named: its list and 3 members, the symbol and its entry",
         [&](auto&) { (void)(((a & a) & a) + "S"); }, 6},
        {"storing a new terminal: its name, then the symbol moved into its entry",
         [](auto&) { (void)pointers::new_pointer(+long_name); }, 3},
        {"moving a composite: nothing",
         [](auto& value) {
             sequence::token_type moved = std::move(value);
             value = std::move(moved);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pointers::inspection::one_block_chunks_type every_block_allocated;
        sequence::token_type value = three;
        EXPECT_EQ(allocations_of([&] { c.make(value); }), c.want);
    }
}

static_assert(std::is_nothrow_move_constructible_v<sequence::token_type> &&
              std::is_nothrow_move_assignable_v<sequence::token_type>);
static_assert(std::is_nothrow_move_constructible_v<selection::token_type> &&
              std::is_nothrow_move_assignable_v<selection::token_type>);

// A tie copies the rule into the placeholder's own symbol when the kinds
// match, and stores a new symbol only when they do not.
TEST(composition_cost, a_tie_into_a_symbol_of_the_same_kind_makes_no_symbol) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const pointers::inspection::one_block_chunks_type every_block_allocated;
    const pointer_type a = pointers::new_pointer(+"a"sv);
    const pointer_type rule = (a / a) + long_name;
    const pointer_type placeholder = pointers::new_pointer(selection::null_selection());
    const pointer_type terminal = pointers::new_pointer(+"t"sv);
    // The rule's list, its 2 member nodes and its long name.
    EXPECT_EQ(allocations_of([&] { pointers::replace_element(placeholder, rule); }), 4);
    // The same, and the new symbol.
    EXPECT_EQ(allocations_of([&] { pointers::replace_element(terminal, rule); }), 5);
    EXPECT_EQ(pointers::constant_reference(placeholder).image(), "a | a");
    EXPECT_EQ(pointers::constant_reference(terminal).image(), "a | a");
    EXPECT_EQ(pointers::constant_reference(terminal).name(), long_name);
}

// The real pool: its chunks carved into blocks, each block given out once
// until it is given back, and blocks given back taken again before any new
// chunk.
TEST(node_pool, carves_chunks_into_blocks_and_takes_blocks_given_back_first) {
    const std::int64_t live_before = allocations::live();
    {
        pointers::node_pool_type pool;
        pool.set_blocks_per_chunk(4);
        constexpr std::size_t size = pointers::node_pool_type::block_size;
        std::vector<void*> blocks;
        blocks.reserve(12);
        EXPECT_EQ(allocations_of([&] {
                      for (int i = 0; i < 9; ++i) blocks.push_back(pool.allocate());
                  }),
                  3);
        EXPECT_EQ(pool.free_blocks(), 3U);
        // Each block is whole and its own: filled with its index, none
        // overwrites another.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % alignof(std::max_align_t), 0U);
            std::memset(blocks[i], static_cast<int>(i), size);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
            EXPECT_TRUE(std::all_of(bytes, bytes + size, [&](unsigned char b) { return b == i; })) << i;
        }
        for (void* block : blocks) pool.deallocate(block);
        EXPECT_EQ(pool.free_blocks(), 12U);
        blocks.clear();
        EXPECT_EQ(allocations_of([&] {
                      for (int i = 0; i < 12; ++i) blocks.push_back(pool.allocate());
                  }),
                  0);
        EXPECT_EQ(pool.free_blocks(), 0U);
        // Given back out of order, the last of them lays the blocks out
        // again: those taken next lie side by side, in order.
        std::swap(blocks[1], blocks[2]);
        for (void* block : blocks) pool.deallocate(block);
        const auto* first = static_cast<const std::byte*>(pool.allocate());
        for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(pool.allocate(), first + i * size) << i;
    }
    // The accounts of the program's allocations count the program's pool
    // in chunks of this many blocks.
    EXPECT_EQ(static_cast<std::int64_t>(pointers::node_pool_type().blocks_per_chunk()),
              test_support::managed_form_blocks_per_chunk);
    EXPECT_EQ(allocations::live(), live_before) << "chunks the pool did not give back";
}

TEST(composition_cost, the_listing_fetches_one_copy_a_rule) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const managed_form::run::grammar_type grammar = managed_form::run::build_grammar();
    std::int64_t made = 0;
    {
        const pointers::inspection::one_block_chunks_type every_block_allocated;
        const test_support::redirected_file_type out(STDOUT_FILENO);
        made = allocations_of([&] { managed_form::run::write_listing(grammar); });
    }
    const test_support::listed_grammar_type listed = test_support::read_listing();
    const test_support::count_type want =
        test_support::listing_copies(listed, true).add(test_support::listing_allocations(listed));
    EXPECT_EQ(made, want.value()) << "allocations: " << want.made_of();
}

// However long a line is, put_line reserves it once, line feed included.
TEST(composition_cost, a_line_is_put_with_one_allocation_or_none) {
    // Read at run time: libc++ 16 gives an empty string one more byte of
    // capacity when the call is folded at compile time.
    const std::string empty;
    const std::size_t short_size = empty.capacity();
    constexpr std::string_view label = "E := ";
    for (const std::size_t size :
         {std::size_t{1}, short_size - label.size() - 1, short_size - label.size(), 2 * short_size, 10 * short_size}) {
        SCOPED_TRACE(size);
        const std::string text(size, 'a');
        std::int64_t made = 0;
        {
            const test_support::redirected_file_type out(STDOUT_FILENO);
            made = allocations_of([&] { grammar_forms::runtime::put_line(label, text); });
        }
        EXPECT_EQ(made, label.size() + size + 1 > short_size ? 1 : 0);
    }
}

TEST(composition_cost, a_chain_of_sequences_builds_one_member_list) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const pointer_type a = pointers::new_pointer(+"a"sv);
    constexpr long members = 200;
    const pointers::inspection::one_block_chunks_type every_block_allocated;
    // One list node a member, the list, one symbol and one entry: no member
    // list is copied as the chain grows.
    const std::int64_t made = allocations_of([&] {
        sequence::token_type chain = a & a;
        for (long i = 2; i < members; ++i) chain = std::move(chain) & a;
        (void)(std::move(chain) + "S");
    });
    EXPECT_EQ(made, members + 3);
}

}  // namespace
