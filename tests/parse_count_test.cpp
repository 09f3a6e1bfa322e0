// What a parse costs, in both forms, as counts rather than timings: the
// symbols it visits and the bytes live at its peak, each at most a constant
// times the words, for long lines, deeply nested ones, and nested ones that
// fail at every level (bounded only because the memo keeps failures); up to
// 100,000 parentheses deep on the thread's own stack; a managed parse that
// copies no member list, by its allocations; and memory running out
// at each allocation of a parse in turn, which raises std::bad_alloc and
// leaks nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "grammar_forms/managed_form/managed_form-parse.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/raw_form/raw_form-parse.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "support/counting_allocator.hpp"
#include "support/grammar_fixture.hpp"
#include "testing/managed_form-testing.hpp"
#include "testing/raw_form-testing.hpp"

namespace {

namespace allocations = test_support::allocations;

// At most this many symbol visits per word, and bytes live at the parse's
// peak per word (the memo, the stacks, the index of the grammar and the
// tree), beyond a fixed allowance for a grammar's index. Measured with
// libstdc++ on x86-64, at 1,000 to 200,000 words: visits 8 a word for
// long lines, 10 for deep ones, 5 for deep ones failing inside; peak bytes
// a word at most 258 (raw) and 279 (managed) for long lines, 415 and 541
// for deep ones, 257 and 383 for deep ones failing inside. The bounds are
// 1.6 and 1.9 times the most measured: room for another standard library's
// growth of a vector, and none for a cost that grows faster than the line.
constexpr std::size_t visits_per_word = 16;
constexpr std::size_t bytes_per_word = 1024;
constexpr std::size_t fixed_bytes = 4096;
// The memo alone: one 32-bit entry per composite (seven) and position.
constexpr std::size_t memo_bytes_per_word = std::size_t{7} * 4;

// "1+2*3+4*...", of about `words` words.
std::string long_line(std::size_t words) {
    std::string line = "1";
    for (std::size_t i = 1; 2 * i < words; ++i) line += i % 2 == 0 ? "+1" : "*2";
    return line;
}

// "((...(1)...))", of about `words` words.
std::string deep_line(std::size_t words) {
    const std::size_t depth = words / 2;
    return std::string(depth, '(') + "1" + std::string(depth, ')');
}

// "((...(1+)...))": the innermost sum ends in "+", so every level fails,
// F as the first member of T's first alternative and again as its second,
// and T so in E: unless the memo keeps failures too, a line n levels deep
// takes visits 4^n.
std::string deep_line_failing_inside(std::size_t words) {
    const std::size_t depth = words / 2;
    return std::string(depth, '(') + "1+" + std::string(depth, ')');
}

struct shape_case {
    std::string_view name;
    std::string (*line)(std::size_t words);
    bool parses;
};

const shape_case shapes[] = {
    {"long", long_line, true}, {"deep", deep_line, true}, {"deep, failing inside", deep_line_failing_inside, false}};

class parse_cost : public ::testing::Test {
protected:
    grammar_forms::runtime::started_units_type units_{managed_form::run::units()};
    raw_form::token_access_type raw_ = test_support::build_raw(test_support::arithmetic_grammar());
    managed_form::pointers::pointer_type managed_ = test_support::build_managed(test_support::arithmetic_grammar());
};

template <class Parse>
struct cost_type {
    std::size_t words = 0, visits = 0, memo_bytes = 0, peak_bytes = 0;
    bool parsed = false, syntax_error = false, within_visits = true;
};

// The cost of parsing `line` in a form: `Lexer` and `Words` its types.
template <class Lexer, class Start, class Counted>
cost_type<Lexer> cost_of(Start start, const std::string& line, Counted counted) {
    const Lexer lexer(start);
    const auto words = lexer.words(line);
    const auto& list = std::get<0>(words);
    cost_type<Lexer> cost;
    cost.words = list.size();
    allocations::restart_peak();
    const std::size_t before = allocations::live_bytes();
    try {
        const auto result = counted(start, list, cost);
        cost.parsed = result.index() == 0;
        cost.syntax_error = result.index() == 1;
    } catch (const std::exception&) {
        cost.within_visits = false;
    }
    cost.peak_bytes = allocations::peak_bytes() - before;
    return cost;
}

TEST_F(parse_cost, visits_and_peak_bytes_are_at_most_a_constant_per_word_for_long_and_deep_lines) {
    for (const shape_case& shape : shapes) {
        for (const std::size_t words : {1'000U, 10'000U, 100'000U, 200'000U}) {
            SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(words) + " words");
            const std::string line = shape.line(words);
            const auto check = [&](std::string_view form, const auto& cost) {
                SCOPED_TRACE(form);
                EXPECT_TRUE(cost.within_visits) << "more than " << visits_per_word << " visits per word";
                EXPECT_EQ(cost.parsed, shape.parses);
                EXPECT_EQ(cost.syntax_error, !shape.parses);
                EXPECT_LE(cost.visits, visits_per_word * cost.words);
                EXPECT_LE(cost.memo_bytes, memo_bytes_per_word * (cost.words + 1));
                EXPECT_LE(cost.peak_bytes, bytes_per_word * cost.words + fixed_bytes);
            };
            check("raw", cost_of<raw_form::parse::lexer_type>(raw_, line, [](auto start, auto list, auto& cost) {
                      raw_form::parse::testing::counts_type counts;
                      auto result = raw_form::parse::testing::counted_parse(start, list, counts, true,
                                                                            visits_per_word * list.size());
                      cost.visits = counts.visits;
                      cost.memo_bytes = counts.memo_bytes;
                      return result;
                  }));
            check("managed",
                  cost_of<managed_form::parse::lexer_type>(managed_, line, [](auto start, auto list, auto& cost) {
                      managed_form::parse::testing::counts_type counts;
                      auto result = managed_form::parse::testing::counted_parse(start, list, counts, true,
                                                                                visits_per_word * list.size());
                      cost.visits = counts.visits;
                      cost.memo_bytes = counts.memo_bytes;
                      return result;
                  }));
        }
    }
}

TEST_F(parse_cost, without_the_memo_a_nested_line_takes_visits_exponential_in_its_depth) {
    // Each level parses its T twice and its F twice more: four times the
    // level below.
    std::size_t previous = 0;
    for (const std::size_t depth : {2U, 3U, 4U, 5U}) {
        SCOPED_TRACE(depth);
        const std::string line = std::string(depth, '(') + "1" + std::string(depth, ')');
        const raw_form::parse::lexer_type lexer(raw_);
        const auto words = std::get<0>(lexer.words(line));
        raw_form::parse::testing::counts_type with, without;
        const auto memoised = raw_form::parse::testing::counted_parse(raw_, words, with, true);
        const auto plain = raw_form::parse::testing::counted_parse(raw_, words, without, false);
        EXPECT_EQ(std::get<0>(plain).text(), std::get<0>(memoised).text());
        EXPECT_EQ(without.memo_bytes, 0U);
        EXPECT_GE(without.visits, 4 * previous);
        previous = without.visits;
    }
}

// Reading in place, counted: with every block of the managed form's pool an
// allocation of its own, a copy of a member list costs one allocation per
// member node, so a managed parse that copied one would make more
// allocations than the raw parse of the same line, which has no pool.
// Measured, the two make exactly as many (31 to 75 here): the same
// algorithm over the same containers. At most as many is what is held, so
// that the raw engine alone may change its containers.
TEST_F(parse_cost, a_managed_parse_reads_symbols_in_place_making_no_more_allocations_than_a_raw_one) {
    for (const std::string& line : {std::string("1"), std::string("(1+2)*3"), std::string("(1+"), long_line(1'000),
                                    deep_line(1'000), deep_line_failing_inside(100)}) {
        SCOPED_TRACE(line.substr(0, 20));
        const auto raw_words = std::get<0>(raw_form::parse::lexer_type(raw_).words(line));
        const auto managed_words = std::get<0>(managed_form::parse::lexer_type(managed_).words(line));
        std::int64_t before = allocations::made();
        (void)raw_form::parse::parse(raw_, raw_words);
        const std::int64_t raw = allocations::made() - before;
        const managed_form::pointers::inspection::one_block_chunks_type one_block;
        before = allocations::made();
        (void)managed_form::parse::parse(managed_, managed_words);
        EXPECT_LE(allocations::made() - before, raw);
    }
}

// Every node's children, walked with a stack of the walk's own.
template <class Tree>
std::size_t nodes_walked(const Tree& tree) {
    std::vector<decltype(tree.root())> todo{tree.root()};
    std::size_t count = 0;
    while (!todo.empty()) {
        const auto node = todo.back();
        todo.pop_back();
        ++count;
        // A plain loop says it more simply than std::copy would.
        // cppcheck-suppress useStlAlgorithm
        for (const auto child : node.children()) todo.push_back(child);
    }
    return count;
}

TEST_F(parse_cost, a_line_100000_parentheses_deep_parses_prints_walks_and_goes_on_the_threads_own_stack) {
    const std::string line = deep_line(200'002);
    const auto raw_words = std::get<0>(raw_form::parse::lexer_type(raw_).words(line));
    const auto managed_words = std::get<0>(managed_form::parse::lexer_type(managed_).words(line));
    {
        const auto raw = raw_form::parse::parse(raw_, raw_words);
        const auto managed = managed_form::parse::parse(managed_, managed_words);
        const auto& raw_tree = std::get<0>(raw);
        const auto& managed_tree = std::get<0>(managed);
        EXPECT_EQ(nodes_walked(raw_tree), raw_tree.size());
        EXPECT_EQ(nodes_walked(managed_tree), managed_tree.size());
        const std::string text = raw_tree.text();
        EXPECT_TRUE(text.starts_with("[L [E [T [F [( E ) ( [E")) << text.substr(0, 40);
        EXPECT_TRUE(text == managed_tree.text());
        const auto copy = raw_tree;  // copied and destroyed without recursion too
        EXPECT_EQ(copy.size(), raw_tree.size());
    }
}

// Makes each allocation of `parse` fail in turn, from the first, until one
// run makes them all: each failing run raises std::bad_alloc and leaves no
// block live that it made.
void every_allocation_fails_in_turn(const std::function<std::string()>& parse, const std::string& want) {
    std::int64_t failed = 0;
    for (std::int64_t allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        const std::int64_t live = allocations::live();
        std::string text;
        bool refused = false;
        allocations::fail_after(allowed);
        try {
            text = parse();
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        allocations::fail_none();
        if (!refused) {
            EXPECT_EQ(text, want);
            break;
        }
        ++failed;
        EXPECT_EQ(allocations::live(), live) << "blocks leaked";
    }
    EXPECT_GT(failed, 0);
}

TEST_F(parse_cost, memory_running_out_at_any_allocation_of_a_parse_raises_bad_alloc_and_leaks_nothing) {
    const std::string good = "(1+2)*3", bad = "(1+";
    const std::string tree =
        "[L [E [T [F * T [F [( E ) ( [E [T + E [T [F 1]] + [E [T [F 2]]]]] )]] * [T [F 3]]]]] EOF]";
    const std::string error = R"(syntax error at column 4 (EOF): expected "(" or "integer")";
    // The lexer and the parse, as the programs call them.
    const auto raw_output = [&](const std::string& line) {
        const auto words = std::get<0>(raw_form::parse::lexer_type(raw_).words(line));
        const auto result = raw_form::parse::parse(raw_, words);
        return result.index() == 0 ? std::get<0>(result).text() : std::get<1>(result).message();
    };
    const auto managed_output = [&](const std::string& line) {
        const auto words = std::get<0>(managed_form::parse::lexer_type(managed_).words(line));
        const auto result = managed_form::parse::parse(managed_, words);
        return result.index() == 0 ? std::get<0>(result).text() : std::get<1>(result).message();
    };
    every_allocation_fails_in_turn([&] { return raw_output(good); }, tree);
    every_allocation_fails_in_turn([&] { return managed_output(good); }, tree);
    every_allocation_fails_in_turn([&] { return raw_output(bad); }, error);
    every_allocation_fails_in_turn([&] { return managed_output(bad); }, error);
}

TEST_F(parse_cost, memory_running_out_while_a_grammar_mistake_is_named_raises_bad_alloc_and_leaks_nothing) {
    const test_support::grammar_description_type grammar = {
        {"E", test_support::rule_kind_type::selection, {"E + T", "T"}},
        {"E + T", test_support::rule_kind_type::sequence, {"E", "+", "T"}}};
    const raw_form::token_access_type raw = test_support::build_raw(grammar);
    const managed_form::pointers::pointer_type managed = test_support::build_managed(grammar);
    const std::string want = R"(rule reaches itself without taking a word: "E" -> "E + T" -> "E")";
    every_allocation_fails_in_turn(
        [&] {
            try {
                (void)raw_form::parse::parse(raw, {});
            } catch (const raw_form::parse::left_recursion_error_type& failure) {
                return std::string(failure.what());
            }
            return std::string("parsed");
        },
        want);
    every_allocation_fails_in_turn(
        [&] {
            try {
                (void)managed_form::parse::parse(managed, {});
            } catch (const managed_form::parse::left_recursion_error_type& failure) {
                return std::string(failure.what());
            }
            return std::string("parsed");
        },
        want);
}

}  // namespace
