// The program's grammar in steps, for the program itself and for the tools
// and tests that look at it step by step: internal, not installed.
#pragma once

#include <cstddef>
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

// A field of grammar_type by its name.
struct grammar_field_type {
    std::string_view name;
    pointers::pointer_type grammar_type::*field;
};

// Every field of grammar_type, in its order: the one list the tools and tests
// read its fields from, a rule's named as the rule in lower case (e for E). A
// field left out, or named twice, fails to compile below.
inline constexpr grammar_field_type grammar_fields[] = {
    {"eof", &grammar_type::eof},
    {"int_", &grammar_type::int_},
    {"left_paren", &grammar_type::left_paren},
    {"right_paren", &grammar_type::right_paren},
    {"times", &grammar_type::times},
    {"plus", &grammar_type::plus},
    {"e", &grammar_type::e},
    {"f", &grammar_type::f},
    {"t", &grammar_type::t},
    {"l", &grammar_type::l},
};

// Every field of grammar_type is a handle: so many fields, so many handles.
static_assert(sizeof(grammar_type) == std::size(grammar_fields) * sizeof(pointers::pointer_type),
              "grammar_fields leaves out a field of grammar_type");
// Whether grammar_fields names each field once.
consteval bool each_field_once() {
    for (std::size_t i = 0; i < std::size(grammar_fields); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (grammar_fields[i].field == grammar_fields[j].field) return false;
            if (grammar_fields[i].name == grammar_fields[j].name) return false;
        }
    }
    return true;
}
static_assert(each_field_once(), "grammar_fields names a field of grammar_type twice");

// One step of building the grammar: what it stores, the rule it ties (empty
// for a step that ties none), what it does in words, and the function that
// stores it for the grammar being built, from the steps before it. Both
// forms tie the same rules in the same order.
//
// The description is the step's line on docs/how_the_cycles_are_tied.md,
// which tools/update-figures writes with the step's picture. It states no
// number: each count and entry number in it is a placeholder that
// forms_graph fills from the grammar after the step, {e} (the number of
// the entry the field e reaches) or {made} say; tools/forms_graph.cpp
// lists them.
struct build_step_type {
    std::string_view name;
    std::string_view rule;
    std::string_view description;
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
