// A rule that is needed before it is built gets a placeholder entry holding a
// copy of null_selection. Once the rule is built and stored, its symbol is
// copied into the placeholder's entry, and every handle to that entry, also
// those inside the composites built meanwhile, reaches the finished rule.
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "managed_form/managed_form-run-grammar.hpp"

#include <array>
#include <string_view>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/output.hpp"

namespace managed_form::run {

using namespace std::string_view_literals;
using namespace managed_form::operators;
using pointers::new_pointer;
using pointers::pointer_type;
using pointers::replace_element;

namespace {

void store_terminals(grammar_type& g) {
    g.eof = new_pointer(+"EOF"sv);
    g.int_ = new_pointer(+"integer"sv);
    g.left_paren = new_pointer(+"("sv);
    g.right_paren = new_pointer(+")"sv);
    g.times = new_pointer(+"*"sv);
    g.plus = new_pointer(+"+"sv);
}

// The rules that others refer to before they are built; L needs none.
void store_placeholders(grammar_type& g) {
    g.e = new_pointer(selection::null_selection());
    g.f = new_pointer(selection::null_selection());
    g.t = new_pointer(selection::null_selection());
}

void store_l(grammar_type& g) { g.l = (g.e & g.eof) + "L"; }

// Each stores its rule and copies it into the rule's placeholder: every
// handle to the placeholder reaches the rule.
void tie_t(grammar_type& g) { replace_element(g.t, ((g.f & g.times & g.t) + "F * T") / g.f + "T"); }
void tie_f(grammar_type& g) { replace_element(g.f, ((g.left_paren & g.e & g.right_paren) + "( E )") / g.int_ + "F"); }
void tie_e(grammar_type& g) { replace_element(g.e, ((g.t & g.plus & g.e) + "T + E") / g.t + "E"); }

constexpr build_step_type steps[] = {
    {"the terminals", "",
     "The store gets {made} entries, a terminal each, and a handle to each in the fields {fields}.", store_terminals},
    {"the placeholders", "",
     "The entries of the fields {fields} each hold a copy of `null_selection`, the empty unnamed selection. L, "
     "which no rule refers to, gets none.",
     store_placeholders},
    {"rule L stored", "L",
     "`(e & eof) + \"L\"` stores L as entry {l}, and `l` is its handle. Its first member is the handle of "
     "placeholder {e}, so it renders `{image:l}`.",
     store_l},
    {"rule T tied", "T",
     "`F * T` ({named:F * T}) and T ({named:T}) are stored, and `replace_element` copies entry {named:T} into "
     "placeholder {t}: every handle to entry {t}, `t` and the handle inside `F * T` among them, now reaches T. T "
     "renders `{image:t}`, as its second member is placeholder {f}.",
     tie_t},
    {"rule F tied", "F",
     "`( E )` ({named:( E )}) and F ({named:F}) are stored, and entry {named:F} is copied into placeholder {f}. "
     "T, whose entries did not change, renders `{image:t}` now; `( E )` still renders `{image:named:( E )}`.",
     tie_f},
    {"rule E tied", "E",
     "`T + E` ({named:T + E}) and E ({named:E}) are stored, and entry {named:E} is copied into placeholder {e}. "
     "L's entry, untouched since step {step:L}, renders `{image:l}`: all {entries} entries are there, and the "
     "listing can be written.",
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
    using pointers::element;
    grammar_forms::runtime::put_line("Grammar:");
    grammar_forms::runtime::put_line("L := ", element(grammar.l)->image());
    grammar_forms::runtime::put_line("E := ", element(grammar.e)->image());
    grammar_forms::runtime::put_line("T := ", element(grammar.t)->image());
    grammar_forms::runtime::put_line("F := ", element(grammar.f)->image());
}

void run() { write_listing(build_grammar()); }

std::span<const grammar_forms::runtime::unit_type> units() noexcept {
    static constexpr std::array<grammar_forms::runtime::unit_type, 2> program_units{{
        {pointers::start_up, pointers::clean_up},
        {selection::start_up, selection::clean_up},
    }};
    return program_units;
}

}  // namespace managed_form::run
