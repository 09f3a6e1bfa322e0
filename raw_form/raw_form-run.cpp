// The rules refer to each other in cycles, so each rule symbol is made empty
// first, every rule is composed from references to the rule symbols, and each
// composed rule is then assigned into its rule symbol. Assignment keeps the
// symbol's identity, so every chain that already holds it shows the rule.
#include "grammar_forms/raw_form/raw_form-run.hpp"
#include "raw_form/raw_form-run-grammar.hpp"

#include <string_view>

#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/output.hpp"

namespace raw_form::run {

using namespace std::string_view_literals;
using namespace raw_form::operators;

namespace {

void make_terminals(grammar_type& g) {
    g.eof = +"EOF"sv;
    g.int_ = +"integer"sv;
    g.left_paren = +"("sv;
    g.right_paren = +")"sv;
    g.times = +"*"sv;
    g.plus = +"+"sv;
}

// Empty, so that the rules can refer to them before any is composed.
void make_rule_symbols(grammar_type& g) {
    g.e = allocate<selection::token_type>();
    g.f = allocate<selection::token_type>();
    g.t = allocate<selection::token_type>();
    g.l = allocate<sequence::token_type>();
}

// Each composes its rule and assigns it into the rule's symbol, which keeps
// its identity: the chains that already hold the symbol show the rule.
void tie_l(grammar_type& g) { assign(g.l, copy((g.e & g.eof) + "L")); }
void tie_t(grammar_type& g) { assign(g.t, copy(((g.f & g.times & g.t) + "F * T") / g.f + "T")); }
void tie_f(grammar_type& g) { assign(g.f, copy(((g.left_paren & g.e & g.right_paren) + "( E )") / g.int_ + "F")); }
void tie_e(grammar_type& g) { assign(g.e, copy((((g.t & g.plus & g.e) + "T + E") or g.t) + "E")); }

constexpr build_step_type steps[] = {
    {"the terminals", "", "The free store gets {made} terminals, each with its name text: {fields}.", make_terminals},
    {"the rule symbols, empty", "",
     "The fields {fields} get empty rule symbols, a selection for a rule of alternatives and a sequence for L: "
     "no name, no chain. From here on the rules can refer to them.",
     make_rule_symbols},
    {"rule L tied", "L",
     "`(e & eof) + \"L\"` is assigned into symbol {l}, which takes the name `L` and the chain, and keeps its "
     "number. The chain's first node refers to symbol {e}, which is still empty: listed now, L would show "
     "`{image:l}`.",
     tie_l},
    {"rule T tied", "T",
     "The new sequence `F * T` ({named:F * T}) refers to symbol {f}, still empty, and to symbol {t} itself; the "
     "selection of it and `f` is assigned into symbol {t}, which is now T. The cycle through `F * T` is closed.",
     tie_t},
    {"rule F tied", "F",
     "Symbol {f} becomes F: the sequence `( E )` ({named:( E )}), then `integer`. The chains that took symbol {f} "
     "in step {step:T}, `F * T`'s and T's, now reach F without being touched.",
     tie_f},
    {"rule E tied", "E",
     "Symbol {e} becomes E: the sequence `T + E` ({named:T + E}), then `t`. L's chain, made in step {step:L}, and "
     "`( E )`'s, made in step {step:F}, held symbol {e} all along: they now reach E, and every rule symbol holds "
     "its rule.",
     tie_e},
};

}  // namespace

std::span<const build_step_type> build_steps() noexcept { return steps; }

grammar_type build_grammar() {
    grammar_type grammar;
    for (const build_step_type& step : build_steps()) step.take(grammar);
    return grammar;
}

void write_listing(const grammar_type& grammar) {
    grammar_forms::runtime::put_line("Grammar:");
    grammar_forms::runtime::put_line("L := ", grammar.l->image());
    grammar_forms::runtime::put_line("E := ", grammar.e->image());
    grammar_forms::runtime::put_line("T := ", grammar.t->image());
    grammar_forms::runtime::put_line("F := ", grammar.f->image());
}

void run() { write_listing(build_grammar()); }

std::span<const grammar_forms::runtime::unit_type> units() noexcept { return {}; }

}  // namespace raw_form::run
