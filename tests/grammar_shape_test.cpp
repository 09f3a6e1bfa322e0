// grammar_shape.hpp's reading of a listing, checked on small grammars that
// each form builds here with its own operators, as the programs build
// theirs: the structure walk finds no fault in a grammar built right, and
// names the symbol and its listing line in one built wrong; the store's
// entries and what building the grammar allocates are as derived.
#include <cstdint>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "support/counting_allocator.hpp"
#include "support/grammar_shape.hpp"
#include "support/managed_form_view.hpp"
#include "support/raw_form_view.hpp"
#include "testing/managed_form-testing.hpp"

namespace {

using namespace std::string_view_literals;

constexpr std::string_view three_alternatives =
    "Grammar:\n"
    "L := E EOF\n"
    "E := T + E | T | - E\n"
    "T := F * T | F\n"
    "F := ( E ) | integer\n";
// S is one of its own alternatives. The alternatives group to the left: the builders make and name
// "x y | S", then "x y | S | x", and only then S itself.
constexpr std::string_view four_alternatives =
    "Grammar:\n"
    "S := x y | S | x | y x\n";
// A has one alternative of two words and so is a sequence, while S, which takes it as an
// alternative, is a selection.
constexpr std::string_view rule_as_alternative =
    "Grammar:\n"
    "S := A | x\n"
    "A := y S\n";
// The builders use one x symbol at both ends. Nothing refers back to S, so they need no
// placeholder.
constexpr std::string_view terminal_twice =
    "Grammar:\n"
    "S := x y x\n";
// A rule used as a member, its name too long for a short string in
// libstdc++ (15) and libc++ (22) alike.
constexpr std::string_view long_rule_name =
    "Grammar:\n"
    "S := Rule_named_past_a_short_string x\n"
    "Rule_named_past_a_short_string := y S | y\n";

// A mistake a build of the three-alternative grammar may make: E's first
// pair named by its first alternative alone, or "- E" built on T.
enum class mistake_type { none, pair_misnamed, minus_of_t };

// Each grammar built with raw_form's operators; the start rule returned.
namespace raw_builds {
using raw_form::token_access_type;
using raw_form::operator+;
using raw_form::selection::operator/;
using raw_form::sequence::operator&;
namespace selection = raw_form::selection;
namespace sequence = raw_form::sequence;

// The four-rule grammar; `with_minus`, E has the third alternative "- E".
token_access_type four_rules(bool with_minus, mistake_type mistake = mistake_type::none) {
    const token_access_type eof = +"EOF"sv;
    const token_access_type int_ = +"integer"sv;
    const token_access_type left_paren = +"("sv;
    const token_access_type right_paren = +")"sv;
    const token_access_type times = +"*"sv;
    const token_access_type plus = +"+"sv;
    // E, T and F refer to one another in a ring, so each gets its symbol before its rule can be
    // written. The rules hold these handles, and assign fills the symbols behind them; returning
    // or using another symbol for E would leave L on an unfilled one.
    const selection::token_access_type e = raw_form::allocate<selection::token_type>();
    const selection::token_access_type f = raw_form::allocate<selection::token_type>();
    const selection::token_access_type t = raw_form::allocate<selection::token_type>();
    const token_access_type l = (e & eof) + "L";
    // The parentheses follow C++ precedence: / binds tighter than +, and + tighter than &. So the
    // last + names the whole selection "T", while a sequence must be closed in parentheses before
    // it is named "F * T".
    assign(t, copy(((f & times & t) + "F * T") / f + "T"));
    assign(f, copy(((left_paren & e & right_paren) + "( E )") / int_ + "F"));
    // Both mistakes touch only the third-alternative form, so without it the mistake argument has
    // no effect.
    if (with_minus) {
        const token_access_type minus = +"-"sv;
        // T is a valid symbol with a valid name, so this mistake shows only when the walk compares
        // which symbol stands in E's place.
        const token_access_type negated = mistake == mistake_type::minus_of_t ? token_access_type(t) : e;
        // Only the name differs: the pair still holds the sequence "T + E" and T. The wrong name
        // is the one its first member already bears.
        const char* pair_name = mistake == mistake_type::pair_misnamed ? "T + E" : "T + E | T";
        // E becomes a selection of two members, not three: the named pair "T + E | T" and the
        // sequence "- E". That is why a fault in the pair is reported as member 1 of rule "E".
        assign(e, copy(((((t & plus & e) + "T + E") / t) + pair_name) / ((minus & negated) + "- E") + "E"));
    } else {
        assign(e, copy(((t & plus & e) + "T + E") / t + "E"));
    }
    return l;
}

token_access_type four_alternatives() {
    const token_access_type x = +"x"sv;
    const token_access_type y = +"y"sv;
    const selection::token_access_type s = raw_form::allocate<selection::token_type>();
    // The placeholder s is used here as an alternative of the rule that is later assigned to it,
    // which closes the loop from S to itself.
    const token_access_type first_two = (((x & y) + "x y") / s) + "x y | S";
    assign(s, copy((first_two / x + "x y | S | x") / ((y & x) + "y x") + "S"));
    return s;
}

token_access_type rule_as_alternative() {
    const token_access_type x = +"x"sv;
    const token_access_type y = +"y"sv;
    const selection::token_access_type s = raw_form::allocate<selection::token_type>();
    // The placeholder is made with the kind of the rule it will receive: a sequence for A, a
    // selection for S.
    const sequence::token_access_type a = raw_form::allocate<sequence::token_type>();
    assign(a, copy((y & s) + "A"));
    assign(s, copy(a / x + "S"));
    return s;
}

token_access_type terminal_twice() {
    const token_access_type x = +"x"sv;
    const token_access_type y = +"y"sv;
    // The chain groups to the left, so the second & adds x to the sequence of x and y, giving one
    // sequence of three members.
    return (x & y & x) + "S";
}

token_access_type long_rule_name() {
    const token_access_type x = +"x"sv;
    const token_access_type y = +"y"sv;
    const sequence::token_access_type s = raw_form::allocate<sequence::token_type>();
    const selection::token_access_type r = raw_form::allocate<selection::token_type>();
    // R is filled first, yet its sequence "y S" already refers to s, whose rule is assigned only
    // on the next step. Either order works, because both symbols exist by then.
    assign(r, copy(((y & s) + "y S") / y + "Rule_named_past_a_short_string"));
    assign(s, copy((r & x) + "S"));
    return s;
}
}  // namespace raw_builds

// The same with managed_form's; the store is started and empty.
namespace managed_builds {
using namespace managed_form::constructors;
using managed_form::pointers::new_pointer;
using managed_form::pointers::pointer_type;
using managed_form::pointers::replace_element;
using managed_form::selection::operator/;
using managed_form::sequence::operator&;
namespace selection = managed_form::selection;

// Entries are numbered from 1 in the order they are stored, and the expected messages depend on
// it. With the minus, the terminals take 1 to 7, E, F and T take 8, 9 and 10, L takes 11, and the
// pair of E comes out as 17. Reordering these statements changes those numbers.
pointer_type four_rules(bool with_minus, mistake_type mistake = mistake_type::none) {
    const pointer_type eof = new_pointer(+"EOF"sv);
    const pointer_type int_ = new_pointer(+"integer"sv);
    const pointer_type left_paren = new_pointer(+"("sv);
    const pointer_type right_paren = new_pointer(+")"sv);
    const pointer_type times = new_pointer(+"*"sv);
    const pointer_type plus = new_pointer(+"+"sv);
    // The terminal is stored only when a rule uses it; otherwise it would be one entry too many
    // and be named as not reached from the start rule.
    const pointer_type minus = with_minus ? new_pointer(+"-"sv) : pointer_type();
    const pointer_type e = new_pointer(selection::null_selection());
    const pointer_type f = new_pointer(selection::null_selection());
    const pointer_type t = new_pointer(selection::null_selection());
    const pointer_type l = (e & eof) + "L";
    // The + "T" stores the finished rule as an entry of its own, and replace_element then copies
    // it into the placeholder. The stored original stays behind, unreached, which the first test
    // counts.
    replace_element(t, ((f & times & t) + "F * T") / f + "T");
    replace_element(f, ((left_paren & e & right_paren) + "( E )") / int_ + "F");
    if (with_minus) {
        // The pair is built in a statement of its own, so it is stored before "- E" whatever order
        // the compiler evaluates the operands of / in: "T + E" is entry 16 and the pair 17.
        const pointer_type plus_or_term =
            (((t & plus & e) + "T + E") / t) + (mistake == mistake_type::pair_misnamed ? "T + E" : "T + E | T");
        replace_element(e, plus_or_term / ((minus & (mistake == mistake_type::minus_of_t ? t : e)) + "- E") + "E");
    } else {
        replace_element(e, ((t & plus & e) + "T + E") / t + "E");
    }
    return l;
}

pointer_type four_alternatives() {
    const pointer_type x = new_pointer(+"x"sv);
    const pointer_type y = new_pointer(+"y"sv);
    const pointer_type s = new_pointer(selection::null_selection());
    const pointer_type first_two = (((x & y) + "x y") / s) + "x y | S";
    const pointer_type first_three = first_two / x + "x y | S | x";
    replace_element(s, first_three / ((y & x) + "y x") + "S");
    return s;
}

pointer_type rule_as_alternative() {
    const pointer_type x = new_pointer(+"x"sv);
    const pointer_type y = new_pointer(+"y"sv);
    const pointer_type s = new_pointer(selection::null_selection());
    // The placeholder starts as a selection although A is a sequence, so this tie changes the
    // symbol's kind. The raw_form builder chooses a sequence placeholder instead.
    const pointer_type a = new_pointer(selection::null_selection());
    replace_element(a, (y & s) + "A");
    replace_element(s, a / x + "S");
    return s;
}

pointer_type terminal_twice() {
    const pointer_type x = new_pointer(+"x"sv);
    const pointer_type y = new_pointer(+"y"sv);
    // The named sequence is returned directly and no placeholder is tied, so this grammar leaves
    // no copy behind.
    return (x & y & x) + "S";
}

pointer_type long_rule_name() {
    const pointer_type x = new_pointer(+"x"sv);
    const pointer_type y = new_pointer(+"y"sv);
    const pointer_type s = new_pointer(selection::null_selection());
    const pointer_type r = new_pointer(selection::null_selection());
    replace_element(r, ((y & s) + "y S") / y + "Rule_named_past_a_short_string");
    replace_element(s, (r & x) + "S");
    return s;
}
}  // namespace managed_builds

// One grammar in three shapes: its listing and a builder for each form. The builders are plain
// function pointers, so nothing is built until a test calls them.
struct shape_case {
    std::string_view what;
    std::string_view listing;
    raw_form::token_access_type (*raw)();
    // Must be called while the units are started, since it stores its symbols and returns a handle
    // into that store.
    managed_form::pointers::pointer_type (*managed)();
};

// four_rules has parameters, and a function pointer does not carry default arguments, hence the
// lambdas around it; the other builders fit as they are.
const shape_case shape_cases[] = {
    {"three alternatives", three_alternatives, [] { return raw_builds::four_rules(true); },
     [] { return managed_builds::four_rules(true); }},
    {"four alternatives", four_alternatives, raw_builds::four_alternatives, managed_builds::four_alternatives},
    {"a one-word alternative that is a rule", rule_as_alternative, raw_builds::rule_as_alternative,
     managed_builds::rule_as_alternative},
    {"a terminal used twice", terminal_twice, raw_builds::terminal_twice, managed_builds::terminal_twice},
    {"a rule with a long name used as a member", long_rule_name, raw_builds::long_rule_name,
     managed_builds::long_rule_name},
    {"the four-rule grammar", test_support::tabled_listing, [] { return raw_builds::four_rules(false); },
     [] { return managed_builds::four_rules(false); }},
};

// For each case the listing is the yardstick: both programs are walked against it, then the
// managed_form store is checked for leftovers, allocations and number of entries.
TEST(grammar_shape, a_grammar_built_as_its_listing_shows_has_no_fault) {
    for (const shape_case& c : shape_cases) {
        SCOPED_TRACE(c.what);
        const test_support::listed_grammar_type listed = test_support::read_listing(c.listing);
        for (const std::string& fault : test_support::structure_faults(listed, c.raw(), test_support::raw_view())) {
            ADD_FAILURE() << "raw_form: " << fault;
        }
        // Started anew for each case, so that the entries counted below are those of this grammar
        // alone. The raw_form half above needs no such start.
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        const test_support::program_view_type<managed_form::pointers::pointer_type> view = test_support::managed_view();
        // Every block of the pool an allocation, so that the count holds
        // whatever blocks earlier cases gave back.
        std::optional<managed_form::pointers::inspection::one_block_chunks_type> every_block_allocated(std::in_place);
        // The view is made before this reading and the walk runs after the second one, so the
        // difference holds what the builder allocates and nothing of the checks.
        const std::int64_t before = test_support::allocations::made();
        const managed_form::pointers::pointer_type start = c.managed();
        const std::int64_t building = test_support::allocations::made() - before;
        every_block_allocated.reset();
        for (const std::string& fault : test_support::structure_faults(listed, start, view)) {
            ADD_FAILURE() << "managed_form: " << fault;
        }
        // What infix + stored for each rule tied into a placeholder is left
        // behind, and nothing else.
        const test_support::left_behind_type<managed_form::pointers::pointer_type> left =
            test_support::symbols_left_behind(listed, start, view, managed_form::pointers::inspection::entries());
        for (const std::string& fault : left.faults) ADD_FAILURE() << "managed_form: " << fault;
        // A rule used as a member is one that was tied into a placeholder. In the
        // three-alternative grammar these are E, T and F, so three copies are left; L is used by
        // no rule and leaves none.
        EXPECT_EQ(left.copies.size(), listed.rules_used_as_members());
        const test_support::count_type want = test_support::managed_form_building_allocations(listed, 1);
        EXPECT_EQ(building, want.value()) << "allocations: " << want.made_of();
        const test_support::count_type entries = test_support::store_entries(listed);
        // For the three-alternative grammar this is 19: 7 terminals, 3 placeholders, the 4 rules
        // as stored, and the 5 named parts "F * T", "( E )", "T + E", "T + E | T" and "- E".
        EXPECT_EQ(static_cast<long>(managed_form::pointers::inspection::entries().size()), entries.value())
            << "entries: " << entries.made_of();
    }
}

// Each mistake gives one fault, which names the symbols and their listing
// lines; a mismatch that stops the walk leaves no "not reached" behind.
TEST(grammar_shape, a_mistake_is_named_with_its_listing_line) {
    const test_support::listed_grammar_type listed = test_support::read_listing(three_alternatives);
    const std::string line_3 = "(listing line 3: E := T + E | T | - E)";
    const std::string line_2 = "(listing line 2: L := E EOF)";
    // raw_form numbers its symbols as a message first names them, in an
    // order the compiler may choose: each number is read as #N.
    struct mistake_case {
        // The managed text holds exact entry numbers, since the builder fixes the order of
        // storing; the raw text holds #N in their place.
        mistake_type mistake;
        std::string raw;
        std::string managed;
    };
    // In the second case the walk has already met E as member 1 of L, entry 8. When "- E" then
    // offers entry 10, the message gives both symbols and the place where E was first met.
    const mistake_case cases[] = {
        {mistake_type::pair_misnamed,
         R"(member 1 of rule "E" )" + line_3 + R"(: the listing has selection "T + E | T" )" + line_3 +
             R"(, the program symbol #N, a selection named "T + E")",
         R"(member 1 of rule "E" )" + line_3 + R"(: the listing has selection "T + E | T" )" + line_3 +
             R"(, the program entry 17, a selection named "T + E")"},
        {mistake_type::minus_of_t,
         R"(member 2 of sequence "- E" )" + line_3 +
             R"(: the program has symbol #N, a selection named "T", but rule "E" )" + line_3 +
             R"( is symbol #N, met first as member 1 of rule "L" )" + line_2,
         R"(member 2 of sequence "- E" )" + line_3 +
             R"(: the program has entry 10, a selection named "T", but rule "E" )" + line_3 +
             R"( is entry 8, met first as member 1 of rule "L" )" + line_2},
    };
    for (const mistake_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mistake));
        std::vector<std::string> raw_faults =
            test_support::structure_faults(listed, raw_builds::four_rules(true, c.mistake), test_support::raw_view());
        // Two different numbers in one message both become #N, so the symbols' names are what
        // tells them apart here.
        for (std::string& fault : raw_faults) fault = std::regex_replace(fault, std::regex("#[0-9]+"), "#N");
        // Comparing the whole list also checks that no second fault follows the expected one.
        EXPECT_EQ(raw_faults, std::vector{c.raw});

        // A fresh start for each mistake brings the numbering back to 1, so E is entry 8 in both
        // cases.
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        EXPECT_EQ(test_support::structure_faults(listed, managed_builds::four_rules(true, c.mistake),
                                                 test_support::managed_view()),
                  std::vector{c.managed});
    }
}

// With no other fault, each rule and terminal of the listing that the walk
// from the start rule does not reach is named.
TEST(grammar_shape, what_the_program_leaves_out_is_named_as_not_reached) {
    // No rule uses B, so a program that builds only S passes the walk, and B and its terminal y
    // remain unvisited.
    const test_support::listed_grammar_type listed = test_support::read_listing("Grammar:\nS := x z\nB := y\n");
    // These messages carry no symbol or entry number, so one list serves both forms.
    const std::vector<std::string> want{
        R"(rule "B" (listing line 3: B := y) is not reached from the start rule)",
        R"(terminal "y" (listing line 3: B := y) is not reached from the start rule)",
    };
    {
        using raw_form::operator+;
        using raw_form::sequence::operator&;
        // The inner block keeps raw_form's operators to itself, so that + and & after it are
        // managed_form's.
        const raw_form::token_access_type x = +"x"sv;
        const raw_form::token_access_type z = +"z"sv;
        const raw_form::token_access_type s = (x & z) + "S";
        EXPECT_EQ(test_support::structure_faults(listed, s, test_support::raw_view()), want);
    }
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    using namespace managed_form::constructors;
    using managed_form::sequence::operator&;
    // The two terminals may be stored in either order, which does no harm because no expected
    // message quotes an entry number.
    const managed_form::pointers::pointer_type s =
        (managed_form::pointers::new_pointer(+"x"sv) & managed_form::pointers::new_pointer(+"z"sv)) + "S";
    EXPECT_EQ(test_support::structure_faults(listed, s, test_support::managed_view()), want);
}

// Each symbol the program made that the walk from the start rule does not
// reach, and that holds no rule tied into a placeholder, is named as not
// reached, whether or not the listing has a symbol of its name.
TEST(grammar_shape, what_the_program_makes_beyond_the_listing_is_named_as_not_reached) {
    using namespace managed_form::constructors;
    using managed_form::pointers::new_pointer;
    using managed_form::pointers::pointer_type;
    using managed_form::sequence::operator&;
    const test_support::listed_grammar_type listed = test_support::read_listing("Grammar:\nS := x y\n");
    struct left_case {
        std::string_view what;
        // Called only after the loop has started the units; the table itself is filled before
        // there is a store to build in.
        pointer_type (*build)();
        std::vector<std::string> faults;
    };
    const left_case cases[] = {
        {"a terminal no rule has",
         [] {
             // Given a statement of its own, so that x is entry 1 and the unused z entry 2, as the
             // message expects.
             const pointer_type x = new_pointer(+"x"sv);
             (void)new_pointer(+"z"sv);
             return (x & new_pointer(+"y"sv)) + "S";
         },
         {R"(entry 2, a terminal named "z", is not reached from the start rule "S")"}},
        {"a terminal of the listing made twice",
         [] {
             (void)new_pointer(+"x"sv);
             // The rule uses this second x, entry 2. The first has the same name but is another
             // symbol, so a check by name alone would miss it.
             const pointer_type x = new_pointer(+"x"sv);
             return (x & new_pointer(+"y"sv)) + "S";
         },
         {R"(entry 1, a terminal named "x", is not reached from the start rule "S")"}},
        {"a sequence no rule has",
         [] {
             // Both terminals are reached through S, so only the sequence "y x", stored third by
             // its naming, is reported.
             const pointer_type x = new_pointer(+"x"sv);
             const pointer_type y = new_pointer(+"y"sv);
             (void)((y & x) + "y x");
             return (x & y) + "S";
         },
         {R"(entry 3, a sequence named "y x", is not reached from the start rule "S", )"
          "nor is it a rule copied into a placeholder"}},
    };
    for (const left_case& c : cases) {
        SCOPED_TRACE(c.what);
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        const test_support::program_view_type<pointer_type> view = test_support::managed_view();
        const pointer_type start = c.build();
        // The walk sees only what the start rule leads to, so it finds nothing wrong here. The
        // leftovers show up only when the store's full list of entries is compared with it.
        EXPECT_EQ(test_support::structure_faults(listed, start, view), std::vector<std::string>{});
        const test_support::left_behind_type<pointer_type> left =
            test_support::symbols_left_behind(listed, start, view, managed_form::pointers::inspection::entries());
        EXPECT_EQ(left.faults, c.faults);
        // These builders tie nothing into a placeholder, so no leftover may pass as a rule's copy.
        EXPECT_TRUE(left.copies.empty());
    }
}

TEST(grammar_shape, a_line_without_its_rule_name_is_named_by_its_number) {
    try {
        (void)test_support::read_listing("Grammar:\nS := x\nS x\n");
        // Reached only if nothing was thrown; without it, a reader that accepted the line would
        // let the test pass.
        ADD_FAILURE() << "the listing was read";
    } catch (const std::invalid_argument& failure) {
        EXPECT_STREQ(failure.what(), R"(listing line 3 has no " := ": S x)");
    }
}

}  // namespace
