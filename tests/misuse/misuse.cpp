// Misuses of either form that must not compile, one for each MISUSE_ macro,
// and with none of them defined, the uses beside them that must compile.
// check_misuse.cmake compiles this file once for each case. The cases
// MISUSE_BUILT_WITHOUT_* have no code here: their flags are the misuse, and
// the headers below refuse the build.
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-readers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form-readers.hpp"
#include "grammar_forms/raw_form/raw_form-run.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/program.hpp"

using namespace std::string_view_literals;

namespace managed_uses {

using namespace managed_form;
using namespace managed_form::constructors;
using pointers::new_pointer;
using pointers::pointer_type;
using selection::operator/;
using sequence::operator&;

void uses(pointer_type a, pointer_type b, [[maybe_unused]] pointer_type c) {
#if defined(MISUSE_POSITION_IN_A_TEMPORARY_LIST)
    (void)lists::element(lists::first(lists::list{a, b}));
#elif defined(MISUSE_POSITION_IN_A_TEMPORARY_COMPOSITE)
    (void)lists::element(lists::first((a & b).list()));
#elif defined(MISUSE_MANAGED_COMPOSITE_COPIED_INTO_THE_ROOT_KIND)
    const selection::token_type choice = a / b;
    const token_type sliced = choice;
#elif defined(MISUSE_MANAGED_COMPOSITE_MOVED_INTO_THE_ROOT_KIND)
    const token_type sliced = a & b;
#elif defined(MISUSE_MANAGED_COMPOSITE_ASSIGNED_TO_THE_ROOT_KIND)
    token_type sliced;
    sliced = a / b;
#elif defined(MISUSE_MANAGED_COMPOSITE_PASSED_BY_VALUE_AS_THE_ROOT_KIND)
    const auto by_value = [](token_type symbol) { return symbol.name(); };
    (void)by_value(a / b);
#elif defined(MISUSE_MANAGED_ALTERNATIVES_OF_A_VALUE)
    (void)((a / b) / c);
#elif defined(MISUSE_MANAGED_MEMBER_NAMED_WITHOUT_PARENTHESES)
    (void)(a & b + "N");
#else
    // A terminal is a plain root symbol: it copies, moves and assigns.
    token_type terminal = +"a"sv;
    token_type copy = terminal;
    copy = terminal;
    copy = std::move(terminal);
    // A composite is stored or read through the root kind by reference.
    (void)new_pointer(a / b);
    const selection::token_type choice = a / b;
    const token_type& root = choice;
    (void)root.image();
    const auto by_reference = [](const token_type& symbol) { return symbol.name(); };
    (void)by_reference(a & b);
    // A position into a list that outlives it.
    const lists::list members{a, b};
    (void)lists::element(lists::first(members));
    const sequence::token_type sequence = a & b;
    (void)lists::element(lists::first(sequence.list()));
#endif
}

}  // namespace managed_uses

namespace raw_uses {

using namespace raw_form;
using raw_form::operator+;
using selection::operator/;
using sequence::operator&;

void uses(token_access_type a, token_access_type b, [[maybe_unused]] token_access_type c) {
#if defined(MISUSE_RAW_COMPOSITE_COPIED_INTO_THE_ROOT_KIND)
    const raw_form::token_type sliced = a & b;
#elif defined(MISUSE_RAW_ROOT_COPIED)
    const raw_form::token_type copy = *a;
#elif defined(MISUSE_RAW_ROOT_ASSIGNED)
    *a = *b;
#elif defined(MISUSE_RAW_REFERENCE_TO_A_VALUE)
    sequence::token_type value = a & b;
    const token_access_type member = &value;
#elif defined(MISUSE_RAW_MEMBER_NAMED_WITHOUT_PARENTHESES)
    (void)(a & b + "N");
#else
    // A value on the left of `/` is cloned into the free store.
    (void)((a / b) / c);
    // Contents are assigned between symbols, through references.
    assign(a, b);
#endif
}

}  // namespace raw_uses

// Composite bases made as symbols, results dropped, and views kept past the
// temporary they view. Each form's operators come in with its one
// using-directive.
namespace base_and_result_uses {

namespace managed {

using namespace managed_form;
using namespace managed_form::operators;
using pointers::new_pointer;
using pointers::pointer_type;

void uses([[maybe_unused]] pointer_type a, [[maybe_unused]] pointer_type b) {
#if defined(MISUSE_MANAGED_COMPOSITE_BASE_MADE)
    const lists::composite_type<selection::token_type> base;
#elif defined(MISUSE_MANAGED_COMPOSITION_DROPPED)
    // An expression, which clang-format would space as a declaration.
    // clang-format off
    a & b;
    // clang-format on
#elif defined(MISUSE_MANAGED_ELEMENT_DROPPED)
    pointers::element(a);
#elif defined(MISUSE_MANAGED_NEW_POINTER_DROPPED)
    new_pointer(+"x"sv);
#elif defined(MISUSE_MANAGED_LIST_OF_A_TEMPORARY_KEPT)
    const lists::list& members = static_cast<const sequence::token_type&>(a & b).list();
    (void)members.size();
#elif defined(MISUSE_MANAGED_POSITION_OF_A_TEMPORARY_KEPT)
    const lists::position_type position = lists::first(static_cast<const sequence::token_type&>(a & b).list());
    (void)lists::has_element(position);
#else
    // The grammar's operators, all from the one directive.
    const pointer_type l = new_pointer(+"L"sv);
    const pointer_type rule = ((a & b & l) + "A B L") / a + "R";
    (void)readers::kind(rule);
    (void)readers::members(rule).size();
#endif
}

}  // namespace managed

namespace raw {

using namespace raw_form;
using namespace raw_form::operators;

void uses([[maybe_unused]] token_access_type a, [[maybe_unused]] token_access_type b,
          [[maybe_unused]] selection::token_access_type s) {
#if defined(MISUSE_RAW_COMPOSITE_BASE_ALLOCATED)
    (void)allocate<lists::composite_type<selection::token_type>>();
#elif defined(MISUSE_RAW_CHAIN_DROPPED)
    lists::add(b, lists::list_type());
#elif defined(MISUSE_RAW_NAMED_VALUE_DROPPED)
    const sequence::token_type value = a & b;
    value + "N";
#elif defined(MISUSE_RAW_ALLOCATION_DROPPED)
    allocate<selection::token_type>();
#else
    // The grammar's operators, all from the one directive.
    const token_access_type l = +"L"sv;
    assign(s, copy(((a & b & l) + "A B L") / a + "R"));
    assign(s, copy((a or b) + "R"));
    (void)readers::kind(*s);
    (void)readers::members(*s);
    // A composite of its own kind copies and assigns as a value.
    selection::token_type value = *s;
    *s = value;
#endif
}

}  // namespace raw

}  // namespace base_and_result_uses

// The units a started_units_type starts are read again at its end: they
// outlive it, in a container of their own or behind a view of storage that
// does.
namespace unit_uses {

using grammar_forms::runtime::started_units_type;
using grammar_forms::runtime::unit_type;

void start_up() {}
void clean_up() noexcept {}

void uses() {
#if defined(MISUSE_UNITS_OF_A_TEMPORARY_CONTAINER)
    const started_units_type units(std::vector<unit_type>{{start_up, clean_up}});
#else
    const std::vector<unit_type> named{{start_up, clean_up}};
    const started_units_type of_a_vector(named);
    const std::array<unit_type, 1> array{{{start_up, clean_up}}};
    const started_units_type of_an_array(array);
    const unit_type built_in[] = {{start_up, clean_up}};
    const started_units_type of_a_built_in_array(built_in);
    const started_units_type of_a_span{std::span(named).first(1)};
    const started_units_type managed(managed_form::run::units());
    const started_units_type raw(raw_form::run::units());
#endif
}

}  // namespace unit_uses
