// The program's grammar in steps, for the program itself and for the tools
// and tests that look at it step by step: internal, not installed.
#pragma once

#include <cstddef>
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

// A field of grammar_type by its name, read as a reference to a symbol of
// any kind.
struct grammar_field_type {
    std::string_view name;
    token_access_type (*read)(const grammar_type& grammar);
};

template <auto field>
token_access_type field_of(const grammar_type& grammar) {
    return grammar.*field;
}

// Every field of grammar_type, in its order: the one list the tools and tests
// read its fields from, a rule's named as the rule in lower case (e for E). A
// field left out, or named twice, fails to compile below.
inline constexpr grammar_field_type grammar_fields[] = {
    {"eof", field_of<&grammar_type::eof>},
    {"int_", field_of<&grammar_type::int_>},
    {"left_paren", field_of<&grammar_type::left_paren>},
    {"right_paren", field_of<&grammar_type::right_paren>},
    {"times", field_of<&grammar_type::times>},
    {"plus", field_of<&grammar_type::plus>},
    {"e", field_of<&grammar_type::e>},
    {"f", field_of<&grammar_type::f>},
    {"t", field_of<&grammar_type::t>},
    {"l", field_of<&grammar_type::l>},
};

// Every field of grammar_type is a reference, the size of a
// token_access_type: so many fields, so many references.
static_assert(sizeof(grammar_type) == std::size(grammar_fields) * sizeof(token_access_type),
              "grammar_fields leaves out a field of grammar_type");
// Whether grammar_fields gives each field one name. The fields are of three
// types, so the rows read them through functions, which a compiler need not
// compare while compiling: the build-steps tests see that no two rows read
// the same field.
consteval bool each_name_once() {
    for (std::size_t i = 0; i < std::size(grammar_fields); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (grammar_fields[i].name == grammar_fields[j].name) return false;
        }
    }
    return true;
}
static_assert(each_name_once(), "grammar_fields names a field of grammar_type twice");

// One step of building the grammar: what it makes, the rule it ties (empty
// for a step that ties none), what it does in words, and the function that
// makes it in the grammar being built, from the steps before it. Both forms
// tie the same rules in the same order.
//
// The description is the step's line on docs/how_the_cycles_are_tied.md,
// which tools/update-figures writes with the step's picture. It states no
// number: each count and symbol number in it is a placeholder that
// forms_graph fills from the grammar after the step, {e} (the number of
// the symbol the field e reaches) or {made} say; tools/forms_graph.cpp
// lists them.
struct build_step_type {
    std::string_view name;
    std::string_view rule;
    std::string_view description;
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
