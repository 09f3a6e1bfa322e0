// Parsing with a grammar built of managed symbols: a line of words read by the
// grammar from its start symbol, as the grammar is written (ordered choice),
// into a tree or a syntax error.
//
// A terminal takes the next word when its name is the word's terminal; a
// sequence takes its members in order; a selection tries its members in
// order and takes the first that matches. The parse succeeds when the start
// symbol takes every word. Each result that can be asked for again (a
// composite at a position) is kept in a memo keyed by the symbol's identity,
// its handle, so a parse takes time and memory in proportion to its words; it
// keeps its own stack, so nesting is bounded by memory, not by the thread's
// stack.
//
// A parse only reads the grammar, in place in the store: it copies no symbol
// and changes nothing in the store. The store must not change while a parse
// runs. The tree and the
// error are values the caller owns, holding copies of the texts they show.
// One thread only: nothing here is locked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/attributes.hpp"
#include "grammar_forms/runtime/failure.hpp"

// Example:
//   using namespace managed_form::operators;
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   const managed_form::pointers::pointer_type integer = managed_form::pointers::new_pointer(+"integer"sv);
//   const managed_form::pointers::pointer_type plus = managed_form::pointers::new_pointer(+"+"sv);
//   const managed_form::pointers::pointer_type sum = (integer & plus & integer) + "Sum";
//   const managed_form::parse::word_type words[] = {{"integer", "1", 1}, {"+", "+", 3}, {"integer", "2", 5}};
//   const managed_form::parse::result_type result = managed_form::parse::parse(sum, words);
//   const std::string line = std::get<managed_form::parse::tree_type>(result).text();  // "[Sum 1 + 2]"
//
namespace managed_form::parse {

namespace detail {
template <class Policy>
class engine_type;  // the parse itself, out of sight
}  // namespace detail

// One word of the input: the name of the terminal it is, the text it stands
// for, and its column in the line, counted from 1. Not a grammar symbol
// (token_type is that): the views are the caller's, for the call alone.
struct word_type {
    std::string_view terminal;
    std::string_view text;
    std::size_t column;
};

// A mistake in the grammar, found before any word is read; its message names
// the symbols, cut to fit its fixed room. Made and copied without the heap.
class grammar_error_type : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return message_.data(); }

protected:
    explicit grammar_error_type(std::string_view message) noexcept;

private:
    std::array<char, 256> message_{};
};

// A rule reaches itself without taking a word (left recursion): the message
// names the symbols of the cycle, from the first back to it.
class left_recursion_error_type : public grammar_error_type {
public:
    explicit left_recursion_error_type(std::string_view message) noexcept : grammar_error_type(message) {}
};

// A composite has no members (a rule symbol never assigned): the message
// names it, or, when it has no name, the member of a named symbol it is; a
// placeholder still holding null_selection is one.
class empty_rule_error_type : public grammar_error_type {
public:
    explicit empty_rule_error_type(std::string_view message) noexcept : grammar_error_type(message) {}
};

// More words than a parse counts: its positions are 32 bits.
class input_size_error_type : public grammar_forms::runtime::failure_type {
public:
    input_size_error_type() noexcept : failure_type("input too long to parse") {}
};

// The tree of a parse: a node per named composite that took part, the start
// symbol's always, and a leaf per word. A value: its nodes and texts are its
// own, kept flat in pre-order, so copying, destroying and walking it never
// recurse.
class tree_type {
    struct record_type {
        std::uint32_t label;      // into labels_
        std::uint32_t text_at;    // into texts_; a composite has none
        std::uint32_t text_size;  // 0 for a composite
        std::uint32_t extent;     // nodes in its subtree, itself included
        bool word;
    };

public:
    // One node of a tree, valid while the tree is neither changed nor gone.
    class node_access_type {
    public:
        [[nodiscard]] bool is_word() const noexcept { return record().word; }
        // A composite's name ("<null>" for the start symbol without one); a
        // word's terminal.
        [[nodiscard]] std::string_view label() const noexcept { return tree_->labels_[record().label]; }
        // A word's text; empty for a composite.
        [[nodiscard]] std::string_view text() const noexcept {
            return std::string_view(tree_->texts_).substr(record().text_at, record().text_size);
        }

        // The node's children in order, as a forward range.
        class children_type {
        public:
            class iterator {
            public:
                using value_type = node_access_type;
                using difference_type = std::ptrdiff_t;
                iterator() noexcept = default;
                [[nodiscard]] node_access_type operator*() const noexcept { return {tree_, at_}; }
                iterator& operator++() noexcept {
                    at_ += tree_->nodes_[at_].extent;
                    return *this;
                }
                iterator operator++(int) noexcept {
                    iterator before = *this;
                    ++*this;
                    return before;
                }
                friend bool operator==(iterator, iterator) noexcept = default;

            private:
                friend children_type;
                iterator(const tree_type* tree, std::size_t at) noexcept : tree_(tree), at_(at) {}
                const tree_type* tree_ = nullptr;
                std::size_t at_ = 0;
            };
            [[nodiscard]] iterator begin() const noexcept { return {tree_, first_}; }
            [[nodiscard]] iterator end() const noexcept { return {tree_, end_}; }

        private:
            friend node_access_type;
            children_type(const tree_type* tree, std::size_t first, std::size_t end) noexcept
                : tree_(tree), first_(first), end_(end) {}
            const tree_type* tree_;
            std::size_t first_, end_;
        };
        [[nodiscard]] children_type children() const noexcept { return {tree_, at_ + 1, at_ + record().extent}; }

    private:
        friend tree_type;
        node_access_type(const tree_type* tree, std::size_t at) noexcept : tree_(tree), at_(at) {}
        [[nodiscard]] const record_type& record() const noexcept { return tree_->nodes_[at_]; }
        const tree_type* tree_;
        std::size_t at_;
    };

    // The start symbol's node.
    [[nodiscard]] node_access_type root() const& noexcept GRAMMAR_FORMS_LIFETIME_BOUND { return {this, 0}; }
    // The nodes of a temporary would go with it.
    node_access_type root() const&& = delete;

    // Nodes and leaves, all told.
    [[nodiscard]] std::size_t size() const noexcept { return nodes_.size(); }

    // The tree on one line: a node as "[label children...]", children after
    // one blank each; a leaf as its word's text, or its terminal when the
    // text is empty (the end of a line).
    [[nodiscard]] std::string text() const;

private:
    template <class>
    friend class detail::engine_type;

    // For the parse that builds the tree, in pre-order: a label is added
    // once, a node opened, its children added, then it is closed.
    [[nodiscard]] std::uint32_t add_label(std::string_view label);
    [[nodiscard]] std::size_t open(std::uint32_t label);
    void add_word(std::uint32_t terminal, std::string_view text);
    void close(std::size_t node) noexcept;

    std::vector<record_type> nodes_;
    std::vector<std::string> labels_;  // each label once: the grammar's few names
    std::string texts_;                // the words' texts, one after another
};

// Why a line does not parse: the farthest word reached, and every terminal
// that would have been taken there, in the order they were first tried.
struct syntax_error_type {
    std::size_t position;  // of the word, counted from 0; the number of words past the last
    std::size_t column;    // of the word; 0 past the last
    std::string text;      // the word's text
    std::string terminal;  // the word's terminal
    std::vector<std::string> expected;

    // `syntax error at column 5 (")"): expected "(" or "integer"`: a word
    // whose text is empty shows its terminal, unquoted ("EOF"); past the last
    // word, "at the end of the input"; nothing expected, "expected the end
    // of the input".
    [[nodiscard]] std::string message() const;
};

using result_type = std::variant<tree_type, syntax_error_type>;

// Parses `words` from `start`. Checks the grammar reachable from `start`
// first: left_recursion_error_type for a rule that reaches itself without
// taking a word, empty_rule_error_type for a composite without members,
// pointers::no_element_error_type for an empty handle; input_size_error_type for more words
// than 2^32 - 3. std::bad_alloc when memory runs out, leaking nothing.
[[nodiscard]] result_type parse(pointers::pointer_type start, std::span<const word_type> words);

// A character of a line that begins no word.
struct lexical_error_type {
    std::size_t column;  // counted from 1
    char character;

    // `lexical error at column 3: "x" begins no word`
    [[nodiscard]] std::string message() const;
};

// Cuts a line into the words of a grammar: a run of digits is one "integer";
// a character that a terminal of the grammar is named by is that terminal;
// blanks and tabs are skipped, and a carriage return that ends the line;
// anything else is a lexical error. The line ends with the word "EOF" (its
// text empty, its column one past the line's last character).
class lexer_type {
public:
    // Takes the one-character terminals reachable from `start`.
    explicit lexer_type(pointers::pointer_type start);

    // The words of `line` (without its line feed), viewing into `line`.
    [[nodiscard]] std::variant<std::vector<word_type>, lexical_error_type> words(std::string_view line) const;

private:
    std::array<bool, 256> terminal_{};  // by the character's unsigned value
};

}  // namespace managed_form::parse
