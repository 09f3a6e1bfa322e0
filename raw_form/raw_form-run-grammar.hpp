// The program's grammar in steps, for the program itself and for the tools
// and tests that look at it step by step: internal, not installed.
#pragma once

#include <span>
#include <string_view>

#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"

namespace raw_form::run {

// The symbols of the grammar of simple arithmetic expressions that the
// listing needs: its terminals and its rule symbols. The references own
// nothing; the symbols live until the program ends.
struct grammar_type {
    token_access_type eof, int_, left_paren, right_paren, times, plus;
    selection::token_access_type e, f, t;
    sequence::token_access_type l;
};

// One step of building the grammar: what it makes, and the function that
// makes it in the grammar being built, from the steps before it.
struct build_step_type {
    std::string_view name;
    void (*take)(grammar_type& grammar);
};

// The steps of build_grammar(), in its order: the terminals, the empty rule
// symbols, then each rule composed and assigned into its symbol.
[[nodiscard]] std::span<const build_step_type> build_steps() noexcept;

// Takes each of build_steps() in turn on an empty grammar_type: makes the
// terminals and the empty rule symbols, composes the rules and fills each
// rule symbol in place with its rule.
[[nodiscard]] grammar_type build_grammar();

// Writes the grammar's listing to standard output: a heading, then a line
// per rule.
void write_listing(const grammar_type& grammar);

}  // namespace raw_form::run
