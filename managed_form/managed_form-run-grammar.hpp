// The program's grammar in steps, for the program itself and for the tools
// and tests that look at it step by step: internal, not installed.
#pragma once

#include <span>
#include <string_view>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"

namespace managed_form::run {

// The handles of the grammar of simple arithmetic expressions that the
// listing needs: its terminals and its rules. They own nothing; the store
// holds the symbols.
struct grammar_type {
    pointers::pointer_type eof, int_, left_paren, right_paren, times, plus;
    pointers::pointer_type e, f, t, l;
};

// One step of building the grammar: what it stores, and the function that
// stores it for the grammar being built, from the steps before it.
struct build_step_type {
    std::string_view name;
    void (*take)(grammar_type& grammar);
};

// The steps of build_grammar(), in its order: the terminals, the
// placeholders, then each rule stored and copied into its placeholder.
[[nodiscard]] std::span<const build_step_type> build_steps() noexcept;

// Takes each of build_steps() in turn on an empty grammar_type: stores the
// terminals and a placeholder for each rule needed early, composes and
// stores the rules, and copies each finished rule into its placeholder. The
// store must be started and empty.
[[nodiscard]] grammar_type build_grammar();

// Writes the grammar's listing to standard output: a heading, then a line
// per rule.
void write_listing(const grammar_type& grammar);

}  // namespace managed_form::run
