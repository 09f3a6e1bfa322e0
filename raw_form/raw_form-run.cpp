// The rules refer to each other in cycles, so each rule symbol is made empty
// first, every rule is composed from references to the rule symbols, and each
// composed rule is then assigned into its rule symbol. Assignment keeps the
// symbol's identity, so every chain that already holds it shows the rule.
#include "raw_form/raw_form-run.hpp"

#include <string_view>

#include "raw_form/raw_form-selection.hpp"
#include "raw_form/raw_form-sequence.hpp"
#include "raw_form/raw_form.hpp"
#include "runtime/output.hpp"

namespace raw_form::run {

grammar_type build_grammar() {
    using namespace std::string_view_literals;
    using namespace raw_form::operators;

    const token_access_type eof = +"EOF"sv;
    const token_access_type int_ = +"integer"sv;
    const token_access_type left_paren = +"("sv;
    const token_access_type right_paren = +")"sv;
    const token_access_type times = +"*"sv;
    const token_access_type plus = +"+"sv;

    const selection::token_access_type e = allocate<selection::token_type>();
    const selection::token_access_type f = allocate<selection::token_type>();
    const selection::token_access_type t = allocate<selection::token_type>();
    const sequence::token_access_type l = allocate<sequence::token_type>();

    assign(l, copy((e & eof) + "L"));
    assign(t, copy(((f & times & t) + "F * T") / f + "T"));
    assign(f, copy(((left_paren & e & right_paren) + "( E )") / int_ + "F"));
    assign(e, copy((((t & plus & e) + "T + E") or t) + "E"));

    return {eof, int_, left_paren, right_paren, times, plus, e, f, t, l};
}

void write_listing(const grammar_type& grammar) {
    runtime::put_line("Grammar:");
    runtime::put_line("L := ", grammar.l->image());
    runtime::put_line("E := ", grammar.e->image());
    runtime::put_line("T := ", grammar.t->image());
    runtime::put_line("F := ", grammar.f->image());
}

void run() { write_listing(build_grammar()); }

}  // namespace raw_form::run
