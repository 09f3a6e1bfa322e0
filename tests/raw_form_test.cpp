// The raw-reference program's units: chains, symbols, composites and their
// checks, the free store they live in, and the whole program run in-process.
//
// The blocks that the free store takes from the heap and gives back are
// counted by the test support's global allocation functions
// (support/counting_allocator.hpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form-readers.hpp"
#include "grammar_forms/raw_form/raw_form-run.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "raw_form/raw_form-run-grammar.hpp"
#include "support/capture.hpp"
#include "support/counting_allocator.hpp"
#include "support/failure.hpp"
#include "support/grammar_shape.hpp"
#include "support/listing.hpp"
#include "support/raw_form_view.hpp"
#include "support/report.hpp"
#include "testing/raw_form-testing.hpp"

namespace {

using namespace std::string_view_literals;
namespace allocations = test_support::allocations;
using raw_form::token_access_type;
using test_support::expect_failure;
using raw_form::operator+;
using raw_form::selection::operator/;
using raw_form::selection::operator||;
using raw_form::sequence::operator&;
namespace lists = raw_form::lists;
namespace selection = raw_form::selection;
namespace sequence = raw_form::sequence;

// A reference can only be had for a symbol of the free store, which lives
// until the program ends: an operand that lives shorter cannot be written.
static_assert(!std::is_constructible_v<token_access_type, raw_form::token_type*>);
static_assert(!std::is_constructible_v<token_access_type, raw_form::token_type&>);
static_assert(!std::is_constructible_v<selection::token_access_type, selection::token_type*>);
static_assert(!std::is_constructible_v<lists::cursor_type, lists::node_type*>);
// A name text, too, can only be had for characters copied to the free store.
static_assert(!std::is_constructible_v<raw_form::text_access_type, std::string_view>);
static_assert(!std::is_constructible_v<raw_form::text_access_type, const char*>);
// Its characters are reached by a view of them, never through the reference.
static_assert(std::is_same_v<decltype(*raw_form::text_access_type()), std::string_view>);
// Nor can a reference be narrowed, or a composite be sliced by assignment
// through the root kind, which would skip the tag check.
static_assert(!std::is_constructible_v<selection::token_access_type, token_access_type>);
static_assert(!std::is_copy_assignable_v<raw_form::token_type>);

using test_support::walk;

TEST(raw_symbol, renders_its_name_or_null) {
    struct render_case {
        token_access_type token;
        std::string_view want;
    };
    const render_case cases[] = {
        {+"EOF"sv, "EOF"},
        {+"("sv, "("},
        {+""sv, ""},  // the empty text is a name, unlike no name at all
        {raw_form::allocate<raw_form::token_type>(), "<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.token->image(), c.want);
        EXPECT_EQ(c.token->name(), c.want);
    }
}

TEST(raw_symbol, each_terminal_is_new_and_keeps_no_hold_on_the_callers_text) {
    std::string text = "integer";
    const token_access_type terminal = +std::string_view(text);
    const token_access_type same_name = +std::string_view(text);
    text = "changed";
    EXPECT_EQ(terminal->image(), "integer");
    // A symbol of its own: what is assigned into one does not reach the other.
    EXPECT_NE(terminal, same_name);
    raw_form::assign(same_name, +"other"sv);
    EXPECT_EQ(terminal->name(), "integer");
}

TEST(raw_chain, empty_chain_and_null_cursor) {
    const lists::list_type empty;
    EXPECT_TRUE(lists::is_null(lists::first(empty)));
    EXPECT_TRUE(lists::is_null(lists::next(lists::cursor_type())));
}

// Every null reference of the form, followed: a symbol's, a name text's, the
// null cursor's, and a member's as its composite is rendered.
TEST(raw_access, following_a_null_reference_fails) {
    struct null_case {
        std::string_view what;
        void (*follow)();
    };
    const null_case cases[] = {
        {"a symbol", [] { (void)token_access_type()->image(); }},
        {"a name text", [] { (void)*raw_form::text_access_type(); }},
        {"the null cursor's item", [] { (void)lists::item(lists::cursor_type()); }},
        {"a member, rendered", [] { (void)(token_access_type() / +"x"sv).image(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_failure<raw_form::access_error_type>(c.follow, "access check failed");
    }
}

TEST(raw_chain, walk_yields_members_in_order_and_ends) {
    const token_access_type a = +"a"sv, b = +"b"sv, c = +"c"sv;
    lists::list_type list;
    list = lists::add(a, list);
    EXPECT_EQ(walk(list), (std::vector{a}));
    list = lists::add(b, list);
    list = lists::add(a, list);  // the same reference twice
    list = lists::add(c, list);
    list = lists::add(token_access_type(), list);  // stored as given
    EXPECT_EQ(walk(list), (std::vector{a, b, a, c, token_access_type()}));
}

TEST(raw_chain, copies_of_a_header_share_its_nodes) {
    const token_access_type a = +"a"sv, x = +"x"sv;
    const lists::list_type h1 = lists::add(a, {});
    const lists::list_type h2 = lists::add(x, h1);
    EXPECT_EQ(walk(h1), (std::vector{a, x}));  // h1's last node gained a successor
    EXPECT_EQ(walk(h2), (std::vector{a, x}));
    EXPECT_EQ(lists::first(h1), lists::first(h2));
}

TEST(raw_chain, extending_a_header_a_second_time_is_refused) {
    const token_access_type a = +"a"sv, x = +"x"sv, y = +"y"sv;
    const lists::list_type h1 = lists::add(a, {});
    const lists::list_type h2 = lists::add(x, h1);
    expect_failure<lists::extension_error_type>([&] { (void)lists::add(y, h1); },
                                                "chain already extended through another header");
    EXPECT_EQ(walk(h2), (std::vector{a, x}));  // nothing was dropped
    EXPECT_EQ(walk(lists::add(y, h2)), (std::vector{a, x, y}));
}

// A named sequence and a named selection, each of the members named `names`.
struct composites_type {
    sequence::token_access_type sequence;
    selection::token_access_type selection;
};

composites_type composites_of(const std::vector<token_access_type>& members) {
    lists::list_type list;
    // Built the way the program builds chains: each add() assigned back.
    // cppcheck-suppress useStlAlgorithm
    for (const auto& member : members) list = lists::add(member, list);
    return {raw_form::allocate<sequence::token_type>(raw_form::new_text("S"), list),
            raw_form::allocate<selection::token_type>(raw_form::new_text("A"), list)};
}

TEST(raw_composite, renders_member_names_between_separators) {
    const token_access_type a = +"A"sv, b = +"B"sv, c = +"C"sv, empty = +""sv;
    const token_access_type unnamed = raw_form::allocate<sequence::token_type>();
    struct render_case {
        std::vector<token_access_type> members;
        std::string_view sequence;
        std::string_view selection;
    };
    const render_case cases[] = {
        {{}, "", ""},
        {{a}, "A", "A"},
        {{a, b, c}, "A B C", "A | B | C"},
        {{a, unnamed, c}, "A <null> C", "A | <null> | C"},
        {{a, empty, c}, "A  C", "A |  | C"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.selection);
        const auto [sequence, selection] = composites_of(row.members);
        EXPECT_EQ(sequence->image(), row.sequence);
        EXPECT_EQ(selection->image(), row.selection);
        EXPECT_EQ(sequence->name(), "S");
        EXPECT_EQ(selection->name(), "A");
    }
}

TEST(raw_composite, default_composites_are_empty_and_unnamed) {
    const token_access_type kinds[] = {raw_form::allocate<selection::token_type>(),
                                       raw_form::allocate<sequence::token_type>()};
    for (const auto& token : kinds) {
        EXPECT_EQ(token->image(), "");
        EXPECT_EQ(token->name(), "<null>");
    }
}

TEST(raw_composite, member_composites_show_their_name_even_in_a_cycle) {
    const selection::token_access_type rule = raw_form::allocate<selection::token_type>();
    const token_access_type x = +"x"sv;
    raw_form::assign(rule, ((rule & x) + "R x") / x + "R");
    const token_access_type as_root = rule;
    EXPECT_EQ(as_root->image(), "R x | x");
    EXPECT_EQ(as_root->name(), "R");
}

TEST(raw_operators, sequences_flatten_and_selections_nest) {
    const token_access_type a = +"a"sv, b = +"b"sv, c = +"c"sv;
    EXPECT_EQ(((a & b) & c).image(), "a b c");
    EXPECT_EQ(((a / b) / c).image(), "<null> | c");
    EXPECT_EQ((a or b).image(), (a / b).image());
    const selection::token_access_type named = (a / b) + "X";
    EXPECT_EQ((*named / c).image(), "X | c");  // the clone keeps the name
}

TEST(raw_operators, selection_clone_has_the_kind_and_fields_of_its_source) {
    const token_access_type a = +"a"sv, b = +"b"sv;
    const sequence::token_access_type named = (a & b) + "S";
    const auto value = *named / a;
    const token_access_type clone = lists::item(lists::first(value.list()));
    EXPECT_NE(clone, token_access_type(named));
    const raw_form::token_type& cloned = *clone;
    EXPECT_EQ(typeid(cloned), typeid(sequence::token_type));
    EXPECT_EQ((*clone->name_text()).data(), (*named->name_text()).data());  // the text is shared
    EXPECT_EQ(clone->image(), "a b");
}

TEST(raw_operators, naming_makes_a_new_symbol_and_leaves_the_value) {
    const token_access_type a = +"a"sv, b = +"b"sv, c = +"c"sv;
    const sequence::token_access_type x = (a & b) + "X";
    const sequence::token_type value = *x & c;  // keeps the name X
    const sequence::token_access_type y = value + "Y";
    EXPECT_EQ(y->name(), "Y");
    EXPECT_EQ(y->image(), "a b c");
    EXPECT_EQ(*value.name_text(), "X");
    EXPECT_EQ(sequence::copy(y), y);
}

TEST(raw_symbol, a_name_text_outlives_the_reference_it_came_through) {
    const sequence::token_access_type symbol = (+"a"sv & +"b"sv) + "X";
    // The reference that name_text() returns is a temporary, gone after this
    // line; the characters are the free store's, and the view holds them.
    const std::string_view& text = *symbol->name_text();
    EXPECT_EQ(text, "X");
}

TEST(raw_operators, extending_a_sequence_value_extends_its_own_walk) {
    const token_access_type a = +"a"sv, x = +"x"sv;
    const sequence::token_type s1 = a & a;
    const sequence::token_type s2 = s1 & x;
    EXPECT_EQ(s1.image(), "a a x");
    EXPECT_EQ(s2.image(), "a a x");
}

TEST(raw_readers, kind_and_members_are_read_through_the_root_kind) {
    using raw_form::kind_type;
    const token_access_type a = +"a"sv, b = +"b"sv;
    const selection::token_access_type choice = (a / b) + "C";
    const sequence::token_access_type chain = (a & b & choice) + "S";
    const sequence::token_type value = a & choice;
    const struct {
        const raw_form::token_type& symbol;
        kind_type kind;
        std::vector<token_access_type> members;
    } cases[] = {
        {*a, kind_type::terminal, {}},
        {*choice, kind_type::selection, {a, b}},
        {*chain, kind_type::sequence, {a, b, choice}},
        {value, kind_type::sequence, {a, choice}},
        {*raw_form::allocate<selection::token_type>(), kind_type::selection, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol.name());
        EXPECT_EQ(raw_form::readers::kind(c.symbol), c.kind);
        EXPECT_EQ(test_support::walk(raw_form::readers::members(c.symbol)), c.members);
    }
    // The header shares the composite's nodes: a member appended after the
    // composite's last node is walked from it too.
    const lists::list_type members = raw_form::readers::members(*chain);
    EXPECT_EQ((*chain & a).image(), "a b C a");
    EXPECT_EQ(test_support::walk(members), (std::vector<token_access_type>{a, b, choice, a}));
}

TEST(raw_assign, keeps_identity_and_shares_name_and_chain) {
    const selection::token_access_type rule = raw_form::allocate<selection::token_type>();
    const token_access_type x = +"x"sv;
    const sequence::token_type holder = rule & x;
    EXPECT_EQ(holder.image(), "<null> x");
    const selection::token_access_type source = (x / x) + "R";
    raw_form::assign(rule, selection::copy(source));
    EXPECT_EQ(holder.image(), "R x");
    EXPECT_EQ(rule->image(), "x | x");
    EXPECT_EQ((*rule->name_text()).data(), (*source->name_text()).data());
    EXPECT_EQ(lists::first(rule->list()), lists::first(source->list()));
}

TEST(raw_assign, refuses_a_source_of_another_kind_and_changes_nothing) {
    const token_access_type x = +"x"sv;
    const token_access_type target = (x & x) + "S";
    const token_access_type sources[] = {(x / x) + "A", +"t"sv};
    for (const auto& source : sources) {
        expect_failure<raw_form::tag_error_type>([&] { raw_form::assign(target, source); }, "tag check failed");
        EXPECT_EQ(target->name(), "S");
        EXPECT_EQ(target->image(), "x x");
    }
}

TEST(raw_assign, refuses_a_null_source_or_target) {
    const token_access_type x = +"x"sv;
    const token_access_type terminal = +"t"sv;
    expect_failure<raw_form::access_error_type>([&] { raw_form::assign(terminal, nullptr); }, "access check failed");
    expect_failure<raw_form::access_error_type>([&] { raw_form::assign(nullptr, terminal); }, "access check failed");
    EXPECT_EQ(terminal->name(), "t");
    raw_form::assign(terminal, x);  // terminals take names too
    EXPECT_EQ(terminal->name(), "x");
}

// A grammar past a whole chunk of the program's store: terminals, a long
// sequence of them under a name longer than the chunks that come first, and
// its rendering checked, so that the memory is seen to hold what was put in.
void build_past_the_first_chunk() {
    const std::string long_name(100000, 'N');
    sequence::token_type chain = +"a"sv & +"b"sv;
    for (int i = 2; i < 1000; ++i) chain = chain & +"c"sv;
    const sequence::token_access_type named = chain + long_name;
    const std::string image = named->image();
    EXPECT_EQ(image.size(), 1999U);
    EXPECT_EQ(image.substr(0, 7), "a b c c");
    EXPECT_EQ(named->name(), long_name);
}

TEST(raw_free_store, releasing_the_programs_store_gives_back_all_it_took_round_after_round) {
    raw_form::testing::release_free_store();  // what earlier tests left
    const std::int64_t before = allocations::live();
    build_past_the_first_chunk();
    const std::int64_t after_first = allocations::live();
    ASSERT_GT(after_first, before);  // the heap was reached
    for (int round = 1; round < 100; ++round) {
        raw_form::testing::release_free_store();
        build_past_the_first_chunk();
    }
    EXPECT_EQ(allocations::live(), after_first);
    raw_form::testing::release_free_store();
    EXPECT_EQ(allocations::live(), before);
    // It starts again empty, and usable: a terminal takes one chunk.
    EXPECT_EQ((+"x"sv)->image(), "x");
    EXPECT_EQ(allocations::live(), before + 1);
    raw_form::testing::release_free_store();
}

TEST(raw_free_store, takes_chunks_each_twice_the_one_before_and_gives_them_back_when_destroyed) {
    std::vector<std::size_t> chunks;
    chunks.reserve(5);  // no block of its own taken meanwhile
    const std::int64_t before = allocations::live();
    {
        raw_form::free_store_type store;
        while (chunks.size() < 5) {
            const std::int64_t live = allocations::live();
            (void)store.allocate(64, 8);
            if (allocations::live() != live) chunks.push_back(allocations::last_size());
        }
        EXPECT_EQ(allocations::live(), before + 5);
    }
    EXPECT_EQ(allocations::live(), before);
    for (std::size_t i = 1; i < chunks.size(); ++i) EXPECT_EQ(chunks[i], 2 * chunks[i - 1]) << "chunk " << i;
}

TEST(raw_free_store, allocates_aligned_blocks_that_do_not_overlap) {
    raw_form::free_store_type store;
    struct block_type {
        std::uintptr_t start;
        std::size_t size;
    };
    std::vector<block_type> blocks;
    for (const std::size_t alignment : {1U, 2U, 8U, 16U, 64U, 4096U}) {
        for (const std::size_t size : {0U, 1U, 3U, 24U, 5000U, 40000U}) {
            void* const memory = store.allocate(size, alignment);
            ASSERT_NE(memory, nullptr) << size << " bytes aligned to " << alignment;
            const auto start = reinterpret_cast<std::uintptr_t>(memory);
            EXPECT_EQ(start % alignment, 0U) << size << " bytes aligned to " << alignment;
            std::memset(memory, 0x5a, size);  // the sanitizers see it all written
            blocks.push_back({start, size});
        }
    }
    // A block of no bytes may start where the next one does.
    std::sort(blocks.begin(), blocks.end(),
              [](block_type a, block_type b) { return std::tie(a.start, a.size) < std::tie(b.start, b.size); });
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].start + blocks[i - 1].size, blocks[i].start);
}

// Where an object of the form, or any other the free store makes, stands,
// and the alignment its type asks.
struct placed_type {
    std::uintptr_t address;
    std::size_t alignment;
};

template <class T>
placed_type placed(raw_form::access_type<T> object) {
    return {reinterpret_cast<std::uintptr_t>(&*object), alignof(T)};
}

TEST(raw_free_store, makes_each_object_at_the_alignment_of_its_type) {
    // Made without a store of its own, which at the wrong alignment could
    // trap before the check.
    struct alignas(64) wide_type {
        // NOLINTNEXTLINE(modernize-use-equals-default,cppcoreguidelines-pro-type-member-init)
        wide_type() noexcept {}
        std::byte bytes[64];
    };
    struct object_case {
        std::string_view what;
        placed_type (*make)();
    };
    const object_case cases[] = {
        {"a terminal", [] { return placed(+"t"sv); }},
        {"a selection", [] { return placed(raw_form::allocate<selection::token_type>()); }},
        {"a named sequence", [] { return placed((+"a"sv & +"b"sv) + "S"); }},
        {"a chain node", [] { return placed(lists::first(lists::add(+"a"sv, {}))); }},
        {"an object of 64-byte alignment", [] { return placed(raw_form::allocate<wide_type>()); }},
    };
    raw_form::testing::release_free_store();
    // In the store's first chunk, then in one taken for an object larger
    // than the first had room for; each object made right after a one-byte
    // text, which leaves the bump pointer at an odd address.
    for (const std::string_view where : {"in the first chunk", "in a later chunk"}) {
        if (where == "in a later chunk") (void)raw_form::new_text(std::string(10000, 'n'));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::string(where));
            (void)raw_form::new_text("x");
            const placed_type object = c.make();
            EXPECT_EQ(object.address % object.alignment, 0U) << "aligned to " << object.alignment;
        }
    }
    raw_form::testing::release_free_store();
}

TEST(raw_free_store, refuses_a_size_past_what_can_be_addressed_and_stays_usable) {
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    // Sizes that pass what can be addressed once a chunk's head, the
    // alignment or the padding to it are added: refused before the heap is
    // asked, in an empty store and in one whose bump pointer stands one byte
    // past an alignment of 16.
    for (const std::size_t taken_before : {0U, 1U}) {
        for (const std::size_t size : {most, most - 8, most - 14, most - 23}) {
            SCOPED_TRACE(std::to_string(size) + " bytes after " + std::to_string(taken_before));
            raw_form::free_store_type store;
            if (taken_before != 0) (void)store.allocate(taken_before, 1);
            const std::int64_t before = allocations::live();
            EXPECT_THROW((void)store.allocate(size, 16), std::bad_alloc);
            EXPECT_EQ(allocations::live(), before);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(store.allocate(8, 16)) % 16, 0U);
        }
    }
}

TEST(raw_free_store, a_chunk_the_heap_refuses_fails_and_the_next_ask_takes_one) {
    raw_form::free_store_type store;
    const std::int64_t before = allocations::live();
    allocations::fail_after(0);
    EXPECT_THROW((void)store.allocate(10000, 8), std::bad_alloc);
    EXPECT_EQ(allocations::live(), before);
    std::memset(store.allocate(10000, 8), 0x5a, 10000);
    EXPECT_EQ(allocations::live(), before + 1);
}

TEST(raw_free_store, after_an_object_larger_than_planned_doubles_the_chunk_taken) {
    raw_form::free_store_type store;
    const std::int64_t before = allocations::live();
    (void)store.allocate(40000, 8);  // more than the first chunk planned
    ASSERT_EQ(allocations::live(), before + 1);
    const std::size_t taken = allocations::last_size();
    ASSERT_GE(taken, 40000U);
    while (allocations::live() == before + 1) (void)store.allocate(64, 8);
    EXPECT_EQ(allocations::last_size(), 2 * taken);
}

TEST(raw_free_store, takes_one_block_for_a_large_object_with_a_large_alignment) {
    for (const std::size_t alignment : {64U, 4096U, 65536U}) {
        SCOPED_TRACE(alignment);
        raw_form::free_store_type store;
        const std::int64_t made = allocations::made();
        void* const memory = store.allocate(40000, alignment);
        EXPECT_EQ(allocations::made(), made + 1);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignment, 0U);
        std::memset(memory, 0x5a, 40000);
    }
}

TEST(raw_free_store, refuses_an_alignment_that_is_not_a_power_of_two) {
    raw_form::free_store_type store;
    for (const std::size_t alignment : {0U, 3U, 6U, 12U, 24U, 100U, 4097U}) {
        for (const std::size_t size : {1U, 16U, 100000U}) {
            SCOPED_TRACE(std::to_string(size) + " bytes aligned to " + std::to_string(alignment));
            const std::int64_t before = allocations::live();
            expect_failure<raw_form::alignment_error_type>([&] { (void)store.allocate(size, alignment); },
                                                           "alignment not a power of two");
            EXPECT_EQ(allocations::live(), before);  // nothing taken from the heap
        }
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(store.allocate(8, 8)) % 8, 0U);
}

// The grammar as build_grammar() builds it, and as forms_graph draws it
// after each of its steps, taken in turn: both tie every rule to the symbols
// the listing names.
TEST(raw_program, build_grammar_ties_every_rule_to_the_right_symbols) {
    const test_support::listed_grammar_type listed = test_support::read_listing();
    const auto step_by_step = [] {
        raw_form::run::grammar_type g;
        std::vector<std::string_view> names;
        for (const raw_form::run::build_step_type& step : raw_form::run::build_steps()) {
            step.take(g);
            EXPECT_FALSE(step.name.empty());
            EXPECT_EQ(std::ranges::count(names, step.name), 0) << "two steps are named " << step.name;
            names.push_back(step.name);
        }
        return g;
    };
    struct build_case {
        std::string_view how;
        raw_form::run::grammar_type (*build)();
    };
    const build_case cases[] = {{"build_grammar()", raw_form::run::build_grammar}, {"step by step", step_by_step}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const raw_form::run::grammar_type g = c.build();
        const std::vector<std::string> faults =
            test_support::structure_faults(listed, token_access_type(g.l), test_support::raw_view());
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
    // Every field of grammar_type is a reference, one for each rule and
    // terminal of the listing: a symbol more is one the listing lacks.
    constexpr std::size_t fields = sizeof(raw_form::run::grammar_type) / sizeof(token_access_type);
    static_assert(sizeof(raw_form::run::grammar_type) % sizeof(token_access_type) == 0);
    EXPECT_EQ(fields, listed.rules() + listed.terminals())
        << "grammar_type holds " << fields << " references; the listing has " << listed.rules() << " rules and "
        << listed.terminals() << " terminals";
}

// A symbol's kind, name and members (by identity), as the table below gives
// them; each member printed by name and by which symbol it is.
struct shape_type {
    std::string kind;
    std::string name;
    std::vector<token_access_type> members;
    friend bool operator==(const shape_type&, const shape_type&) = default;
};

std::ostream& operator<<(std::ostream& out, const shape_type& shape) {
    out << shape.kind << " " << shape.name << " with members";
    for (const token_access_type& member : shape.members) {
        out << " " << (member.is_null() ? "null" : member->name()) << "@" << (member.is_null() ? nullptr : &*member);
    }
    return out;
}

shape_type shape_of(token_access_type token) {
    const raw_form::token_type& symbol = *token;
    switch (raw_form::readers::kind(symbol)) {
        case raw_form::kind_type::selection:
            return {"selection", symbol.name(), walk(raw_form::readers::members(symbol))};
        case raw_form::kind_type::sequence:
            return {"sequence", symbol.name(), walk(raw_form::readers::members(symbol))};
        case raw_form::kind_type::terminal: break;
    }
    return {"terminal", symbol.name(), {}};
}

// The four-rule grammar's own table, by the fields of grammar_type: each
// field is the symbol that the rules use, which the structure against the
// listing, walked from L alone, does not see. It holds while listing.hpp
// holds that grammar.
TEST(raw_program, builds_the_four_rule_grammar_as_its_table_says) {
    // cppcheck-suppress knownConditionTrueFalse ; false while listing.hpp holds this grammar
    if (test_support::expected_listing != test_support::tabled_listing) {
        GTEST_SKIP() << "listing.hpp holds another grammar than this table's: "
                        "build_grammar_ties_every_rule_to_the_right_symbols checks it";
    }
    const auto check = [](const auto& g) {
        if constexpr (requires {
                          std::tie(g.eof, g.int_, g.left_paren, g.right_paren, g.times, g.plus, g.e, g.f, g.t, g.l);
                      }) {
            const std::pair<token_access_type, std::string_view> terminals[] = {
                {g.eof, "EOF"},       {g.int_, "integer"}, {g.left_paren, "("},
                {g.right_paren, ")"}, {g.times, "*"},      {g.plus, "+"},
            };
            for (const auto& [terminal, name] : terminals) {
                EXPECT_EQ(shape_of(terminal), (shape_type{"terminal", std::string(name), {}}));
            }
            EXPECT_EQ(shape_of(g.l), (shape_type{"sequence", "L", {g.e, g.eof}}));

            // Each selection rule: its first alternative is a named sequence of
            // its own, the second another rule or a terminal.
            struct rule_case {
                selection::token_access_type rule;
                std::string_view name;
                std::string_view sequence_name;
                std::vector<token_access_type> sequence_members;
                token_access_type other;
            };
            const rule_case rules[] = {
                {g.e, "E", "T + E", {g.t, g.plus, g.e}, g.t},
                {g.t, "T", "F * T", {g.f, g.times, g.t}, g.f},
                {g.f, "F", "( E )", {g.left_paren, g.e, g.right_paren}, g.int_},
            };
            for (const auto& c : rules) {
                SCOPED_TRACE(c.name);
                const shape_type rule = shape_of(c.rule);
                ASSERT_EQ(rule.members.size(), 2U);
                EXPECT_EQ(rule, (shape_type{"selection", std::string(c.name), {rule.members[0], c.other}}));
                EXPECT_EQ(shape_of(rule.members[0]),
                          (shape_type{"sequence", std::string(c.sequence_name), c.sequence_members}));
            }
        } else {
            FAIL() << "grammar_type no longer has the ten fields of the four-rule grammar";
        }
    };
    check(raw_form::run::build_grammar());
}

TEST(raw_program, run_writes_the_listing) {
    test_support::redirected_file_type out(STDOUT_FILENO);
    raw_form::run::run();
    out.restore();
    EXPECT_EQ(out.written(), test_support::as_written(test_support::expected_listing));
}

TEST(raw_failure_death, the_traceback_starts_where_the_failure_was_raised) {
#ifdef _WIN32
    GTEST_SKIP() << "the traceback is mapped with addr2line, on the machine that runs the test";
#endif
    struct raise_case {
        std::string_view name;
        void (*run)();
        std::string function;  // a pattern of its name as addr2line spells it, up to its parameters
        std::string failure;
        std::string message;
    };
    const raise_case cases[] = {
        {"tag check", [] { raw_form::assign((+"x"sv & +"y"sv) + "S", +"t"sv); }, "raw_form::assign\\(",
         "raw_form::tag_error_type", "tag check failed"},
        {"chain extension",
         [] {
             const lists::list_type header = lists::add(+"a"sv, {});
             (void)lists::add(+"x"sv, header);
             (void)lists::add(+"y"sv, header);
         },
         "raw_form::lists::add\\(", "raw_form::lists::extension_error_type",
         "chain already extended through another header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(test_support::run_as_program(raw_form::run::units(), c.run), testing::ExitedWithCode(1),
                    test_support::all_of({test_support::report_of("", c.failure, "Message: " + c.message + "\n"),
                                          test_support::traceback_starting_in_function_named(c.function)}));
    }
}

}  // namespace
