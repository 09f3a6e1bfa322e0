// Parsing in both forms: lines of the arithmetic grammar, valid and not, each
// with its tree or its error, through each form's lexer and parse and the
// reference; the tree walked; the grammar mistakes refused by name before
// any word is read; and a parse that leaves the grammar as it was.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "grammar_forms/managed_form/managed_form-parse.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/raw_form/raw_form-parse.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "support/failure.hpp"
#include "support/grammar_fixture.hpp"
#include "support/managed_form_view.hpp"
#include "support/parse_agreement.hpp"
#include "support/raw_form_view.hpp"
#include "support/reference_parse.hpp"
#include "testing/managed_form-testing.hpp"

namespace {

using test_support::grammar_description_type;
using enum test_support::rule_kind_type;

class parse : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the units are started before the body runs
    // and outlive its locals: managed handles made in a body are gone before this member is
    // destroyed.
    grammar_forms::runtime::started_units_type units_{managed_form::run::units()};
};

// `want` is the tree's text when the line parses and the whole error message when it does not, so
// one comparison serves both outcomes.
struct line_case {
    std::string_view line, want;
};

TEST_F(parse, each_line_gives_its_tree_or_its_error_in_both_forms_and_the_reference) {
    // Columns count from 1, and the end of the input stands one past the last character: "1+"
    // fails at column 3. In "12 34" the second word is reported where it begins, at column 4. A
    // carriage return is accepted at the end of a line, as after the 3, but "1\r+2" is a lexical
    // error at column 2.
    const line_case cases[] = {
        {"1", "[L [E [T [F 1]]] EOF]"},
        {"1+2", "[L [E [T + E [T [F 1]] + [E [T [F 2]]]]] EOF]"},
        {"2*3", "[L [E [T [F * T [F 2] * [T [F 3]]]]] EOF]"},
        {"(1)", "[L [E [T [F [( E ) ( [E [T [F 1]]] )]]]] EOF]"},
        {" 12 +\t3\r", "[L [E [T + E [T [F 12]] + [E [T [F 3]]]]] EOF]"},
        {"", R"(syntax error at column 1 (EOF): expected "(" or "integer")"},
        {"1+", R"(syntax error at column 3 (EOF): expected "(" or "integer")"},
        {"1 )", R"~(syntax error at column 3 (")"): expected "*", "+" or "EOF")~"},
        {"(1", R"~(syntax error at column 3 (EOF): expected "*", "+" or ")")~"},
        {"1 + + 2", R"(syntax error at column 5 ("+"): expected "(" or "integer")"},
        {"12 34", R"(syntax error at column 4 ("34"): expected "*", "+" or "EOF")"},
        {"1 x", R"(lexical error at column 3: "x" begins no word)"},
        {"1\r+2", R"(lexical error at column 2: "\x0d" begins no word)"},
        {"1\x80", R"(lexical error at column 2: "\x80" begins no word)"},
    };
    // One description is built once in each form and serves every line below, so a parse that
    // disturbed its grammar would show in the lines after it.
    const grammar_description_type grammar = test_support::arithmetic_grammar();
    const raw_form::token_access_type raw = test_support::build_raw(grammar);
    const managed_form::pointers::pointer_type managed = test_support::build_managed(grammar);
    const auto raw_view = test_support::raw_view();
    const auto managed_view = test_support::managed_view();
    // The same reference parser class runs over both forms, each reached through its own view.
    test_support::reference_parser_type raw_reference(raw_view, raw);
    test_support::reference_parser_type managed_reference(managed_view, managed);
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        // All four outputs are held against the same literal rather than against each other, so a
        // mistake shared by both forms still fails.
        EXPECT_EQ(test_support::output_of_line<raw_form::parse::lexer_type>(raw, c.line, raw_form::parse::parse),
                  c.want);
        EXPECT_EQ(
            test_support::output_of_line<managed_form::parse::lexer_type>(managed, c.line, managed_form::parse::parse),
            c.want);
        EXPECT_EQ(raw_reference.output(c.line), c.want);
        EXPECT_EQ(managed_reference.output(c.line), c.want);
    }
}

// The walk of "(1)*2": labels, texts and children in order, the same in
// both forms.
template <class Node>
std::string walked(Node node) {
    std::string text = node.is_word() ? "word " + std::string(node.label()) + " '" + std::string(node.text()) + "'"
                                      : "node " + std::string(node.label());
    // Words go through the same loop as composites, so their empty parentheses show that a word
    // has no children.
    text += " (";
    // The separator follows each child, the last one too: P over the word 8 gives "node P (word
    // integer '8' (), )".
    for (const Node child : node.children()) text += walked(child) + ", ";
    return text + ")";
}

TEST_F(parse, a_tree_is_walked_by_label_text_and_children) {
    // A leading ~ marks a symbol without a name. Such a symbol gets no node of its own: what ~pair
    // takes, the + and P, appears directly among the children of S. P has a name, so it keeps its
    // node though it holds a single word.
    const grammar_description_type grammar = {
        {"S", sequence, {"integer", "~pair", "EOF"}},
        {"~pair", sequence, {"+", "P"}},
        {"P", selection, {"integer"}},
    };
    const std::string want =
        "node S (word integer '7' (), word + '+' (), node P (word integer '8' (), ), word EOF '' (), )";
    // The words are written by hand as label, text and column, which leaves the lexer out of this
    // test. EOF is a word like the others here, with an empty text.
    const raw_form::parse::word_type raw_words[] = {
        {"integer", "7", 1}, {"+", "+", 2}, {"integer", "8", 3}, {"EOF", "", 4}};
    const managed_form::parse::word_type managed_words[] = {
        {"integer", "7", 1}, {"+", "+", 2}, {"integer", "8", 3}, {"EOF", "", 4}};
    // The grammar handle is a temporary that ends with this statement, while labels such as S and
    // P are read from the tree afterwards: the tree must stay readable without that handle.
    const auto raw = raw_form::parse::parse(test_support::build_raw(grammar), raw_words);
    const auto managed = managed_form::parse::parse(test_support::build_managed(grammar), managed_words);
    // Should the parse have given a syntax error instead, std::get throws and the test fails here,
    // before any tree is read.
    const auto& raw_tree = std::get<raw_form::parse::tree_type>(raw);
    const auto& managed_tree = std::get<managed_form::parse::tree_type>(managed);
    EXPECT_EQ(walked(raw_tree.root()), want);
    EXPECT_EQ(walked(managed_tree.root()), want);
    // Words and named composites both count: S, 7, +, P, 8 and EOF make 6, with nothing for ~pair.
    EXPECT_EQ(raw_tree.size(), 6U);
    EXPECT_EQ(managed_tree.size(), 6U);
    // The text form prints a word by its text, but the EOF word, whose text is empty, by its
    // label.
    EXPECT_EQ(raw_tree.text(), "[S 7 + [P 8] EOF]");
    EXPECT_EQ(managed_tree.text(), "[S 7 + [P 8] EOF]");
}

TEST_F(parse, a_start_symbol_that_takes_fewer_words_is_a_syntax_error_at_the_first_left) {
    // This start symbol does not end in EOF, so the rule is complete after "b" while "c" is still
    // left. The parse must refuse that rather than return a tree for the first two words.
    const grammar_description_type grammar = {{"S", sequence, {"a", "b"}}};
    const raw_form::parse::word_type raw_words[] = {{"a", "a", 1}, {"b", "b", 2}, {"c", "c", 3}};
    const managed_form::parse::word_type managed_words[] = {{"a", "a", 1}, {"b", "b", 2}, {"c", "c", 3}};
    const auto raw = raw_form::parse::parse(test_support::build_raw(grammar), raw_words);
    const auto managed = managed_form::parse::parse(test_support::build_managed(grammar), managed_words);
    const std::string want = R"(syntax error at column 3 ("c"): expected the end of the input)";
    EXPECT_EQ(std::get<raw_form::parse::syntax_error_type>(raw).message(), want);
    EXPECT_EQ(std::get<managed_form::parse::syntax_error_type>(managed).message(), want);
    // With "a" alone the words run out inside the rule. There is no EOF word to take a column
    // from, so the message names the end of the input instead.
    const auto raw_short = raw_form::parse::parse(test_support::build_raw(grammar), std::span(raw_words, 1));
    EXPECT_EQ(std::get<raw_form::parse::syntax_error_type>(raw_short).message(),
              R"(syntax error at the end of the input: expected "b")");
}

struct mistake_case {
    std::string_view name;
    grammar_description_type grammar;
    std::string_view message;
    // Chooses which of the two exception types each form must throw.
    bool left_recursion;
};

TEST_F(parse, grammar_mistakes_are_refused_by_name_before_any_word_is_read) {
    // The first rule of each description is the start. A recursion is told as a path that begins
    // and ends at the same rule, which need not be the start: "S" -> "S" is found though L takes a
    // word before it. Symbols without a name are told by place, counted from 1: ~b is member 2 of
    // ~a, itself member 1 of "L". An untied rule is told by place too, even when described with a
    // name, while a tied one without members is told by its name.
    const mistake_case cases[] = {
        {"direct left recursion",
         {{"E", selection, {"E + T", "T"}}, {"E + T", sequence, {"E", "+", "T"}}},
         R"(rule reaches itself without taking a word: "E" -> "E + T" -> "E")",
         true},
        {"left recursion in a later alternative",
         {{"E", selection, {"T", "E + T"}}, {"E + T", sequence, {"E", "+", "T"}}},
         R"(rule reaches itself without taking a word: "E" -> "E + T" -> "E")",
         true},
        {"left recursion through other rules",
         {{"A", selection, {"B x", "x"}},
          {"B x", sequence, {"B", "x"}},
          {"B", selection, {"A y", "y"}},
          {"A y", sequence, {"A", "y"}}},
         R"(rule reaches itself without taking a word: "A" -> "B x" -> "B" -> "A y" -> "A")",
         true},
        {"left recursion below the start",
         {{"L", sequence, {"x", "S"}}, {"S", selection, {"S"}}},
         R"(rule reaches itself without taking a word: "S" -> "S")",
         true},
        {"left recursion through a symbol without a name",
         {{"E", selection, {"~sum", "T"}}, {"~sum", sequence, {"E", "+"}}},
         R"(rule reaches itself without taking a word: "E" -> member 1 of "E" -> "E")",
         true},
        {"a rule never tied",
         {{"L", sequence, {"E", "EOF"}}, {"E", untied, {}}},
         R"(composite without members: member 1 of "L")",
         false},
        {"a start never tied", {{"S", untied, {}}}, "composite without members: the start symbol", false},
        {"a rule never tied below one without a name",
         {{"L", sequence, {"~a", "EOF"}}, {"~a", selection, {"x", "~b"}}, {"~b", untied, {}}},
         R"(composite without members: member 2 of member 1 of "L")",
         false},
        {"a named composite without members",
         {{"L", sequence, {"x", "S"}}, {"S", sequence, {}}},
         R"(composite without members: "S")",
         false},
    };
    for (const mistake_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both grammars are built outside the lambdas, so a failure while building cannot pass for
        // the one expected of the parse.
        const raw_form::token_access_type raw = test_support::build_raw(c.grammar);
        const managed_form::pointers::pointer_type managed = test_support::build_managed(c.grammar);
        // A syntax error comes back as a value, a grammar mistake as an exception. With no words
        // given, a parse that went to the words first would have no reason to throw.
        const auto parse_raw = [&] { (void)raw_form::parse::parse(raw, {}); };
        const auto parse_managed = [&] { (void)managed_form::parse::parse(managed, {}); };
        if (c.left_recursion) {
            test_support::expect_failure<raw_form::parse::left_recursion_error_type>(parse_raw, c.message);
            test_support::expect_failure<managed_form::parse::left_recursion_error_type>(parse_managed, c.message);
        } else {
            test_support::expect_failure<raw_form::parse::empty_rule_error_type>(parse_raw, c.message);
            test_support::expect_failure<managed_form::parse::empty_rule_error_type>(parse_managed, c.message);
        }
    }
}

TEST_F(parse, a_null_member_or_an_empty_handle_is_refused_with_the_forms_failure) {
    namespace raw = raw_form;
    // Built by hand, since a description lists its members by name and cannot hold a null one.
    const raw::token_access_type with_null =
        raw::allocate<raw::sequence::token_type>(raw::new_text("S"), raw::lists::add(nullptr, {}));
    test_support::expect_failure<raw::access_error_type>([&] { (void)raw::parse::parse(with_null, {}); },
                                                         "access check failed");
    managed_form::sequence::token_type value;
    // The managed counterpart of the null member: a handle that refers to no element, appended
    // before the sequence gets its name and becomes a symbol.
    value.append(managed_form::pointers::pointer_type());
    const managed_form::pointers::pointer_type with_empty = std::move(value) + "S";
    test_support::expect_failure<managed_form::pointers::no_element_error_type>(
        [&] { (void)managed_form::parse::parse(with_empty, {}); }, "Position cursor has no element");
}

TEST_F(parse, a_long_message_is_cut_to_its_room) {
    grammar_description_type grammar = {{std::string(300, 'a'), untied, {}}};
    // Put in front so that the rule with the long name n is the start. The untied rule is told by
    // its place in it, so the n's fill the message and the a's do not appear.
    grammar.insert(grammar.begin(), {std::string(300, 'n'), sequence, {std::string(300, 'a')}});
    const auto parse_raw = [&] { (void)raw_form::parse::parse(test_support::build_raw(grammar), {}); };
    try {
        parse_raw();
        // Without this line a parse that throws nothing would pass the test unnoticed.
        ADD_FAILURE() << "no failure raised";
    } catch (const raw_form::parse::empty_rule_error_type& failure) {
        // The view points into the exception, so it is read inside the handler alone.
        const std::string_view message = failure.what();
        // Uncut, the message would be 341 characters: 40 up to and including the opening quote,
        // 300 n's and the closing quote. Cut, it keeps 252 of them, 212 n's among these, and ends
        // in three dots.
        EXPECT_EQ(message.size(), 255U);
        EXPECT_TRUE(message.starts_with(R"(composite without members: member 1 of "nnn)"));
        EXPECT_TRUE(message.ends_with("n..."));
    }
}

TEST_F(parse, a_parse_changes_nothing_in_the_store) {
    const managed_form::pointers::pointer_type start = test_support::build_managed(test_support::arithmetic_grammar());
    // Copies the name and image of each entry into strings, in the store's order, so an entry
    // added, removed, changed or moved makes two snapshots differ.
    const auto contents = [] {
        std::vector<std::string> all;
        for (const auto entry : managed_form::pointers::inspection::entries()) {
            const auto& symbol = managed_form::pointers::constant_reference(entry);
            all.push_back(symbol.name() + " = " + symbol.image());
        }
        return all;
    };
    // Taken once the grammar is built, so its own symbols are part of what must stay the same.
    const std::vector<std::string> before = contents();
    EXPECT_EQ(
        test_support::output_of_line<managed_form::parse::lexer_type>(start, "(1+2)*3", managed_form::parse::parse),
        "[L [E [T [F * T [F [( E ) ( [E [T + E [T [F 1]] + [E [T [F 2]]]]] )]] * [T [F 3]]]]] EOF]");
    // A second parse that fails midway, at the end of the input, so that leaving by an error is
    // covered as well as leaving with a tree.
    EXPECT_EQ(test_support::output_of_line<managed_form::parse::lexer_type>(start, "(1+", managed_form::parse::parse),
              R"(syntax error at column 4 (EOF): expected "(" or "integer")");
    EXPECT_EQ(contents(), before);
}

}  // namespace
