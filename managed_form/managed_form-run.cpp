// A rule that is needed before it is built gets a placeholder entry holding a
// copy of null_selection. Once the rule is built and stored, its symbol is
// copied into the placeholder's entry, and every handle to that entry, also
// those inside the composites built meanwhile, reaches the finished rule.
#include "managed_form/managed_form-run.hpp"

#include <array>
#include <string_view>

#include "managed_form/managed_form-pointers.hpp"
#include "managed_form/managed_form-selection.hpp"
#include "managed_form/managed_form-sequence.hpp"
#include "managed_form/managed_form.hpp"
#include "runtime/output.hpp"

namespace managed_form::run {

grammar_type build_grammar() {
    using namespace std::string_view_literals;
    using namespace managed_form::operators;
    using pointers::new_pointer;
    using pointers::pointer_type;
    using pointers::replace_element;

    const pointer_type eof = new_pointer(+"EOF"sv);
    const pointer_type int_ = new_pointer(+"integer"sv);
    const pointer_type left_paren = new_pointer(+"("sv);
    const pointer_type right_paren = new_pointer(+")"sv);
    const pointer_type times = new_pointer(+"*"sv);
    const pointer_type plus = new_pointer(+"+"sv);

    const pointer_type e = new_pointer(selection::null_selection());
    const pointer_type f = new_pointer(selection::null_selection());
    const pointer_type t = new_pointer(selection::null_selection());

    const pointer_type l = (e & eof) + "L";
    replace_element(t, ((f & times & t) + "F * T") / f + "T");
    replace_element(f, ((left_paren & e & right_paren) + "( E )") / int_ + "F");
    replace_element(e, ((t & plus & e) + "T + E") / t + "E");

    return {eof, int_, left_paren, right_paren, times, plus, e, f, t, l};
}

void write_listing(const grammar_type& grammar) {
    using pointers::element;
    runtime::put_line("Grammar:");
    runtime::put_line("L := ", element(grammar.l)->image());
    runtime::put_line("E := ", element(grammar.e)->image());
    runtime::put_line("T := ", element(grammar.t)->image());
    runtime::put_line("F := ", element(grammar.f)->image());
}

void run() { write_listing(build_grammar()); }

std::span<const runtime::unit_type> units() noexcept {
    static constexpr std::array<runtime::unit_type, 2> program_units{{
        {pointers::start_up, pointers::clean_up},
        {selection::start_up, selection::clean_up},
    }};
    return program_units;
}

}  // namespace managed_form::run
