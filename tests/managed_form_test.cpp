// The handle-based program's units: symbols as values, the store and its
// handles, lists of handles, composites, and the whole program in-process.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-readers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "managed_form/managed_form-run-grammar.hpp"
#include "support/capture.hpp"
#include "support/failure.hpp"
#include "support/grammar_shape.hpp"
#include "support/listing.hpp"
#include "support/managed_form_view.hpp"
#include "support/report.hpp"
#include "testing/managed_form-testing.hpp"

namespace {

using namespace std::string_view_literals;
using test_support::expect_failure;
using namespace managed_form::constructors;
using managed_form::token_type;
using managed_form::pointers::element;
using managed_form::pointers::new_pointer;
using managed_form::pointers::pointer_type;
using managed_form::pointers::replace_element;
using managed_form::selection::operator/;
using managed_form::sequence::operator&;
namespace lists = managed_form::lists;
namespace pointers = managed_form::pointers;
namespace readers = managed_form::readers;
namespace selection = managed_form::selection;
namespace sequence = managed_form::sequence;

std::string image_at(pointer_type pointer) { return element(pointer)->image(); }

// A copy of a composite's members, which outlives the composite.
template <class Kind>
lists::list members_of(const Kind& composite) {
    return composite.list();
}

// Every test starts with the program's units started: an empty store.
class managed : public testing::Test {
    grammar_forms::runtime::started_units_type units_{managed_form::run::units()};
};

TEST(managed_symbol, renders_its_name_or_null) {
    struct render_case {
        token_type token;
        std::string_view want;
    };
    const render_case cases[] = {
        {+"EOF"sv, "EOF"},
        {+"("sv, "("},
        {+""sv, "<null>"},
        {token_type(), "<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.token.image(), c.want);
        EXPECT_EQ(c.token.name(), c.want);
    }
}

TEST(managed_symbol, a_copy_is_independent_of_its_source) {
    auto source = std::make_unique<token_type>(+"integer"sv);
    const token_type copy = *source;
    source.reset();
    EXPECT_EQ(copy.image(), "integer");
}

// A symbol moved into itself, through a reference that hides it from the
// compiler, stays as it was: its name and, for a composite, its members.
TEST_F(managed, a_symbol_moved_into_itself_stays_as_it_was) {
    const pointer_type a = new_pointer(+"a"sv), b = new_pointer(+"b"sv);
    const pointer_type stored = (a & b) + "S";
    token_type terminal = +"a terminal whose name is too long to be kept in place"sv;
    sequence::token_type chain = stored & a;  // named S, as the stored sequence
    selection::token_type choice = dynamic_cast<const selection::token_type&>(*element((a / b) + "C"));
    token_type& terminal_alias = terminal;
    sequence::token_type& chain_alias = chain;
    selection::token_type& choice_alias = choice;
    terminal = std::move(terminal_alias);
    chain = std::move(chain_alias);
    choice = std::move(choice_alias);
    EXPECT_EQ(terminal.name(), "a terminal whose name is too long to be kept in place");
    EXPECT_EQ(chain.name(), "S");
    EXPECT_EQ(chain.list(), (lists::list{a, b, a}));
    EXPECT_EQ(choice.name(), "C");
    EXPECT_EQ(choice.list(), (lists::list{a, b}));
}

TEST_F(managed, clone_keeps_the_dynamic_kind_and_its_fields) {
    const pointer_type a = new_pointer(+"a"sv);
    selection::token_type original = a / a;
    token_type& as_root = original;
    const std::unique_ptr<token_type> copied = as_root.clone();
    const token_type& copy = *copied;
    ASSERT_EQ(typeid(copy), typeid(selection::token_type));
    EXPECT_EQ(dynamic_cast<const selection::token_type&>(copy).list(), original.list());
    EXPECT_EQ(copy.image(), "a | a");

    const std::unique_ptr<token_type> moved_in = std::move(as_root).clone();
    const token_type& moved = *moved_in;
    ASSERT_EQ(typeid(moved), typeid(selection::token_type));
    EXPECT_EQ(moved.image(), "a | a");
    EXPECT_EQ(original.list().size(), 0U);  // its members moved, not copied
}

TEST_F(managed, composite_name_is_its_own_whatever_its_image) {
    const pointer_type a = new_pointer(+"a"sv);
    const pointer_type rule = (a / a) + "E";
    const std::unique_ptr<token_type> fetched = element(rule);
    EXPECT_EQ(fetched->name(), "E");
    EXPECT_EQ(fetched->image(), "a | a");
    EXPECT_EQ(element((a & a) + "")->name(), "<null>");
}

TEST_F(managed, store_keeps_copies_behind_stable_handles) {
    auto symbol = std::make_unique<token_type>(+"EOF"sv);
    const pointer_type first = new_pointer(*symbol);
    symbol.reset();
    EXPECT_EQ(image_at(first), "EOF");
    const pointer_type twin = new_pointer(+"EOF"sv);
    EXPECT_NE(first, twin);
    for (int i = 0; i < 1000; ++i) (void)new_pointer(+"filler"sv);
    EXPECT_EQ(image_at(first), "EOF");
    EXPECT_EQ(pointers::inspection::entries().size(), 1002U);
    EXPECT_EQ(pointers::inspection::entries().front(), first);
}

TEST_F(managed, replacement_reaches_every_handle_and_copies_stay_independent) {
    const pointer_type p = new_pointer(selection::null_selection());
    const pointer_type x = new_pointer(+"x"sv);
    const sequence::token_type holder = p & x;
    const std::unique_ptr<token_type> before = element(p);
    const pointer_type r = (x / x) + "R";

    replace_element(p, r);
    EXPECT_EQ(image_at(p), "x | x");
    EXPECT_EQ(element(p)->name(), "R");
    EXPECT_EQ(holder.image(), "R x");  // not rebuilt
    EXPECT_EQ(before->name(), "<null>");

    replace_element(r, x);
    EXPECT_EQ(element(p)->name(), "R");
    replace_element(p, p);
    EXPECT_EQ(element(p)->name(), "R");
    EXPECT_EQ(pointers::inspection::entries().size(), 3U);
}

// An empty handle designates nothing: where an entry is needed it is
// refused, and nothing changes; a composite takes it without looking, and
// fails when it renders that member.
TEST_F(managed, empty_handles_are_refused_and_change_nothing) {
    const pointer_type x = new_pointer(+"x"sv);
    EXPECT_EQ(pointer_type(), pointer_type());
    EXPECT_NE(pointer_type(), x);
    const selection::token_type holding_one = x / pointer_type();
    const struct {
        std::string_view what;
        std::function<void()> use;
    } cases[] = {
        {"element", [] { (void)element({}); }},
        {"replace_element into it", [&] { replace_element({}, x); }},
        {"replace_element from it", [&] { replace_element(x, {}); }},
        {"& with it on the left", [&] { (void)(pointer_type() & x); }},
        {"rendering a composite that holds it", [&] { (void)holding_one.image(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_failure<pointers::no_element_error_type>(c.use, "Position cursor has no element");
    }
    EXPECT_EQ(pointers::inspection::entries().size(), 1U);
    EXPECT_EQ(image_at(x), "x");
}

TEST_F(managed, lists_hold_handles_by_value) {
    const pointer_type a = new_pointer(+"a"sv), b = new_pointer(+"b"sv);
    lists::list original;
    lists::append(original, a);
    lists::append(original, b);
    lists::append(original, a);
    const lists::list copy = original;
    std::vector<pointer_type> members;
    for (auto position = lists::first(copy); lists::has_element(position); position = lists::next(position)) {
        members.push_back(lists::element(position));
    }
    EXPECT_EQ(members, (std::vector{a, b, a}));
    EXPECT_EQ(pointers::inspection::entries().size(), 2U);
    const lists::list empty;
    const lists::position_type none = lists::first(empty);
    EXPECT_FALSE(lists::has_element(none));
    EXPECT_FALSE(lists::has_element(lists::next(none)));
    expect_failure<pointers::no_element_error_type>([&] { (void)lists::element(none); },
                                                    "Position cursor has no element");
}

// The handles a walk of `members` from its first position yields.
std::vector<pointer_type> walked(const lists::list& members) {
    std::vector<pointer_type> handles;
    for (auto position = lists::first(members); lists::has_element(position); position = lists::next(position)) {
        handles.push_back(lists::element(position));
    }
    return handles;
}

// Each change that may take a list's nodes away, made to a list of its own
// or to the list of a composite, and what a position made before it meets:
// every use of it is refused, and no node is read.
struct list_change_case {
    const char* change;
    bool of_the_composite;  // the positions are into holder's list, not into members
    std::function<void(sequence::token_type& holder, lists::list& members, pointer_type member)> apply;
};

const list_change_case stale_changes[] = {
    {"the list cleared", false, [](auto&, lists::list& members, pointer_type) { members.clear(); }},
    {"the list assigned a list moved in", false,
     [](auto&, lists::list& members, pointer_type member) { members = lists::list{member}; }},
    {"the list assigned a copy", false,
     [](auto&, lists::list& members, pointer_type member) {
         const lists::list other{member, member};
         members = other;
     }},
    {"the list moved from", false,
     [](auto&, lists::list& members, pointer_type) { const lists::list moved = std::move(members); }},
    {"the list move-assigned from", false,
     [](auto&, lists::list& members, pointer_type member) {
         lists::list target{member};
         target = std::move(members);  // its nodes go to `target`: a position of `members` must not follow them
     }},
    {"the composite moved from", true,
     [](sequence::token_type& holder, auto&, pointer_type) { const sequence::token_type moved = std::move(holder); }},
    {"the composite moved into the store, named", true,
     [](sequence::token_type& holder, auto&, pointer_type) { (void)(std::move(holder) + "S"); }},
    {"the composite assigned a copy", true,
     [](sequence::token_type& holder, auto&, pointer_type member) {
         const sequence::token_type other = member & member;
         holder = other;
     }},
    {"the composite assigned a value moved in", true,
     [](sequence::token_type& holder, auto&, pointer_type member) { holder = member & member & member; }},
    {"the composite move-assigned from", true,
     [](sequence::token_type& holder, auto&, pointer_type member) {
         sequence::token_type target = member & member;
         target = std::move(holder);
     }},
};

TEST_F(managed, a_position_whose_list_changed_is_refused) {
    const pointer_type a = new_pointer(+"a"sv), b = new_pointer(+"b"sv);
    for (const list_change_case& c : stale_changes) {
        SCOPED_TRACE(c.change);
        sequence::token_type holder = a & b;
        lists::list members{a, b};
        const lists::list& changed = c.of_the_composite ? holder.list() : members;
        const lists::position_type at_first = lists::first(changed);
        const lists::position_type past_last = lists::next(lists::next(at_first));
        c.apply(holder, members, b);
        for (const lists::position_type position : {at_first, past_last}) {
            expect_failure<lists::stale_position_error_type>([&] { (void)lists::has_element(position); },
                                                             "position of a list changed since it was made");
            expect_failure<lists::stale_position_error_type>([&] { (void)lists::element(position); },
                                                             "position of a list changed since it was made");
            expect_failure<lists::stale_position_error_type>([&] { (void)lists::next(position); },
                                                             "position of a list changed since it was made");
        }
        // A position made now walks what the list holds now.
        EXPECT_EQ(walked(changed).size(), changed.size());
    }
}

TEST_F(managed, appending_or_assigning_a_list_itself_keeps_every_position) {
    const pointer_type a = new_pointer(+"a"sv), b = new_pointer(+"b"sv), c = new_pointer(+"c"sv);
    lists::list members{a};
    const lists::position_type at_first = lists::first(members);
    const lists::position_type past_last = lists::next(at_first);
    lists::append(members, b);
    sequence::token_type holder = a & b;
    const lists::position_type in_holder = lists::first(holder.list());
    holder.append(c);
    EXPECT_EQ(lists::element(at_first), a);
    EXPECT_EQ(lists::element(lists::next(at_first)), b);
    EXPECT_FALSE(lists::has_element(past_last));  // past the last it stays
    lists::list empty;
    const lists::position_type past_none = lists::first(empty);
    lists::append(empty, a);
    EXPECT_FALSE(lists::has_element(past_none));  // so does one made while the list was empty
    EXPECT_EQ(lists::element(lists::first(empty)), a);
    EXPECT_EQ(lists::element(lists::next(lists::next(in_holder))), c);
    const lists::list& same = members;
    members = same;
    EXPECT_EQ(lists::element(lists::next(at_first)), b);
}

// What the readers read through a handle, for each kind there is.
TEST_F(managed, kind_and_members_are_read_through_a_handle) {
    using managed_form::kind_type;
    const pointer_type a = new_pointer(+"a"sv), b = new_pointer(+"b"sv);
    const pointer_type choice = (a / b) + "C";
    const pointer_type chain = (a & b & choice) + "S";
    const pointer_type placeholder = new_pointer(selection::null_selection());
    const struct {
        pointer_type handle;
        kind_type kind;
        lists::list members;
    } cases[] = {
        {a, kind_type::terminal, {}},
        {choice, kind_type::selection, {a, b}},
        {chain, kind_type::sequence, {a, b, choice}},
        {placeholder, kind_type::selection, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(image_at(c.handle));
        EXPECT_EQ(readers::kind(c.handle), c.kind);
        EXPECT_EQ(readers::members(c.handle), c.members);
        EXPECT_EQ(readers::member_list(c.handle), c.members);
    }
    // member_list() reads the stored list itself; members() is a value of
    // the caller's: replacing the entry, which frees the symbol they were
    // read from, leaves it as it was.
    const auto& stored = dynamic_cast<const sequence::token_type&>(pointers::constant_reference(chain));
    EXPECT_EQ(&readers::member_list(chain), &stored.list());
    const lists::list members = readers::members(chain);
    replace_element(chain, a);
    EXPECT_EQ(walked(members), (std::vector{a, b, choice}));
    EXPECT_EQ(readers::kind(chain), kind_type::terminal);
    EXPECT_EQ(readers::members(chain), lists::list());
    const std::function<void()> reads_of_an_empty_handle[] = {
        [] { (void)readers::kind({}); },
        [] { (void)readers::members({}); },
        [] { (void)readers::member_list({}); },
    };
    for (const auto& read : reads_of_an_empty_handle) {
        expect_failure<pointers::no_element_error_type>(read, "Position cursor has no element");
    }
}

TEST_F(managed, composites_render_member_names_as_stored_now) {
    const pointer_type eof = new_pointer(+"EOF"sv), t = new_pointer(+"T"sv), empty_named = new_pointer(+""sv);
    const pointer_type t_plus_e = ((t & t) + "T + E");
    sequence::token_type one;
    one.append(t);
    const struct {
        std::string_view what;
        std::string rendered;
        std::string_view want;
    } cases[] = {
        {"null_selection", selection::null_selection().image(), ""},
        {"null_selection's name", selection::null_selection().name(), "<null>"},
        {"an empty sequence", sequence::token_type().image(), ""},
        {"one member, no separator", one.image(), "T"},
        {"a named member", (t_plus_e / t).image(), "T + E | T"},
        {"the same member twice", (t / t).image(), "T | T"},
        {"an unnamed member", (empty_named & eof).image(), "<null> EOF"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rendered, c.want) << c.what;

    const pointer_type e = new_pointer(selection::null_selection());
    const sequence::token_type l = e & eof;
    EXPECT_EQ(l.image(), "<null> EOF");
    replace_element(e, (t_plus_e / t) + "E");
    EXPECT_EQ(l.image(), "E EOF");
}

TEST_F(managed, sequence_continues_a_stored_sequence_on_its_left) {
    const pointer_type u = new_pointer(+"u"sv), v = new_pointer(+"v"sv), w = new_pointer(+"w"sv);
    const pointer_type stored = (u & v) + "UV";
    const sequence::token_type continued = stored & w;
    EXPECT_EQ(continued.list(), (lists::list{u, v, w}));
    EXPECT_EQ(continued.name(), "UV");
    const pointer_type renamed = continued + "UVW";
    EXPECT_EQ(element(renamed)->name(), "UVW");
    EXPECT_EQ(image_at(renamed), "u v w");
    EXPECT_EQ(element(stored)->name(), "UV");
    EXPECT_EQ(image_at(stored), "u v");
}

// What each composition of two handles holds: only `&` looks through a
// handle, its left one, and only at a stored sequence; none stores anything.
TEST_F(managed, compositions_of_handles_hold_their_operands_as_members) {
    const pointer_type u = new_pointer(+"u"sv), w = new_pointer(+"w"sv);
    const pointer_type stored_sequence = (u & w) + "UW";
    const pointer_type stored_selection = (u / w) + "C";
    const pointer_type placeholder = new_pointer(selection::null_selection());
    const std::size_t entries = pointers::inspection::entries().size();
    const struct {
        std::string_view what;
        lists::list members;
        lists::list want;
    } cases[] = {
        {"& of two terminals", members_of(u & w), {u, w}},
        {"& of a stored sequence", members_of(stored_sequence & w), {u, w, w}},
        {"& of a selection and a sequence on the right",
         members_of(stored_selection & stored_sequence),
         {stored_selection, stored_sequence}},
        {"& of a placeholder", members_of(placeholder & w), {placeholder, w}},
        {"& with an empty handle on the right", members_of(u & pointer_type()), {u, pointer_type()}},
        {"/ of a stored selection", members_of(stored_selection / u), {stored_selection, u}},
        {"/ with an empty handle on the left", members_of(pointer_type() / u), {pointer_type(), u}},
        {"/ with an empty handle on the right", members_of(u / pointer_type()), {u, pointer_type()}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.members, c.want) << c.what;
    EXPECT_EQ(pointers::inspection::entries().size(), entries);
}

TEST_F(managed, naming_stores_a_new_symbol_each_time) {
    const pointer_type a = new_pointer(+"a"sv);
    const selection::token_type value = a / a;
    const pointer_type first = value + "X";
    const pointer_type second = value + "X";
    EXPECT_NE(first, second);
    replace_element(first, a);
    EXPECT_EQ(image_at(second), "a | a");
    const pointer_type unnamed = value + "";
    EXPECT_EQ((unnamed & a).image(), "<null> a");
}

TEST_F(managed, null_selection_exists_only_while_its_unit_runs) {
    EXPECT_NO_THROW((void)selection::null_selection());
    selection::clean_up();
    expect_failure<pointers::not_started_error_type>([] { (void)selection::null_selection(); }, "store not started");
    selection::start_up();
}

// Alternatives nest through a named entry alone: / takes handles, so an
// unnamed selection is neither side of it, and (a / b) / c does not compile.
template <class Left, class Right>
concept selectable = requires(Left left, Right right) {
    left / right;
};
static_assert(selectable<pointer_type, pointer_type>);
static_assert(!selectable<selection::token_type, pointer_type> && !selectable<pointer_type, selection::token_type>);

// A composite is never sliced into the root kind, which would keep its name
// alone: copying or moving one into a token_type does not compile, while
// the kinds' own copies and moves do.
template <class Kind>
constexpr bool slices_into_the_root =
    std::is_constructible_v<token_type, const Kind&> || std::is_constructible_v<token_type, Kind> ||
    std::is_assignable_v<token_type&, const Kind&> || std::is_assignable_v<token_type&, Kind>;
static_assert(!slices_into_the_root<selection::token_type> && !slices_into_the_root<sequence::token_type>);
static_assert(std::is_copy_constructible_v<token_type> && std::is_copy_assignable_v<token_type> &&
              std::is_copy_constructible_v<selection::token_type> && std::is_copy_assignable_v<selection::token_type> &&
              std::is_copy_constructible_v<sequence::token_type> && std::is_copy_assignable_v<sequence::token_type>);

TEST_F(managed, a_second_start_up_is_refused_and_leaves_the_unit_as_it_was) {
    const pointer_type a = new_pointer(+"a"sv);
    expect_failure<grammar_forms::runtime::started_twice_error_type>([] { pointers::start_up(); },
                                                                     "unit already started");
    expect_failure<grammar_forms::runtime::started_twice_error_type>([] { selection::start_up(); },
                                                                     "unit already started");
    EXPECT_EQ(pointers::inspection::entries(), (std::vector{a}));
    EXPECT_EQ(image_at(a), "a");
}

// Symbols that are not in the store are values of their own: they may
// outlive the store, and a new store after it, and free their storage when
// they go. The filler makes the store large, so that its memory, were the
// values in it, would be given back to the heap at the clean-up: a fault
// that AddressSanitizer (the sanitize preset) reports as a use after free.
TEST(managed_values, outlive_the_store_and_the_next_one) {
    std::unique_ptr<token_type> copy;
    pointer_type a, b;
    sequence::token_type value;
    token_type terminal;
    {
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        for (int i = 0; i < 20000; ++i) (void)new_pointer(+"filler"sv);
        a = new_pointer(+"a"sv);
        b = new_pointer(+"b"sv);
        const pointer_type named = (a & b) + "S";
        copy = element(named);
        value = a & b;
        terminal = +"a terminal whose name is too long to be kept in place"sv;
    }
    {
        const grammar_forms::runtime::started_units_type again(managed_form::run::units());
        for (int i = 0; i < 20000; ++i) (void)new_pointer(+"filler of the next store, too long to be kept in place"sv);
        EXPECT_EQ(copy->name(), "S");
        EXPECT_EQ(dynamic_cast<const sequence::token_type&>(*copy).list(), (lists::list{a, b}));
        EXPECT_EQ(value.list(), (lists::list{a, b}));
        EXPECT_EQ(terminal.name(), "a terminal whose name is too long to be kept in place");
    }
    // Each frees its storage as the test ends.
}

// Before the units' start-up (and after their clean-up) there is no store:
// each use that needs it raises a failure of the form's own, before it
// changes anything, so a value moved in keeps its members; a start-up after
// it finds the store empty. An empty handle is refused as ever.
TEST(managed_values, a_use_of_the_store_before_its_start_up_is_refused) {
    sequence::token_type moved_in;
    moved_in.append(pointer_type());
    moved_in.append(pointer_type());
    const sequence::token_type value = moved_in;
    const struct {
        std::string_view what;
        std::function<void()> use;
    } cases[] = {
        {"new_pointer", [] { (void)new_pointer(+"x"sv); }},
        {"new_pointer of a value moved in", [] { (void)new_pointer(token_type(+"x"sv)); }},
        {"infix + of a selection", [] { (void)((pointer_type() / pointer_type()) + "N"); }},
        {"infix + of a sequence value", [&] { (void)(value + "N"); }},
        {"infix + of a sequence moved in", [&] { (void)(std::move(moved_in) + "N"); }},
        {"null_selection", [] { (void)selection::null_selection(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_failure<pointers::not_started_error_type>(c.use, "store not started");
    }
    EXPECT_EQ(moved_in.list(), (lists::list{pointer_type(), pointer_type()}));
    expect_failure<pointers::no_element_error_type>([] { (void)element({}); }, "Position cursor has no element");
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    EXPECT_EQ(pointers::inspection::entries().size(), 0U);
}

// Each entry's name and rendering, in store order.
std::vector<std::string> store_contents() {
    std::vector<std::string> contents;
    for (const pointer_type entry : pointers::inspection::entries()) {
        const token_type& symbol = pointers::constant_reference(entry);
        contents.push_back(symbol.name() + " = " + symbol.image());
    }
    return contents;
}

// Reading a handle of a released store raises a failure of its own, and
// touches nothing that store held: neither after its clean-up nor under the
// next start-up, whose store stays as it was. A large old store, so that its
// memory goes back to the heap, and a read of it is a use after free that
// AddressSanitizer reports.
TEST(managed_values, handles_of_a_released_store_are_refused_wherever_they_are_read) {
    pointer_type old_terminal, old_sequence;
    sequence::token_type old_value;
    {
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        for (int i = 0; i < 20000; ++i) (void)new_pointer(+"filler"sv);
        old_terminal = new_pointer(+"a"sv);
        old_sequence = (old_terminal & old_terminal) + "S";
        old_value = old_terminal & old_terminal;
    }
    struct read_case {
        std::string_view what;
        // `fresh` is a handle of the store that runs, if any.
        std::function<void(pointer_type fresh)> read;
    };
    const read_case cases[] = {
        {"rendering a value that holds it", [&](pointer_type) { (void)old_value.image(); }},
        {"rendering a new value that holds it", [&](pointer_type fresh) { (void)(fresh / old_terminal).image(); }},
        {"element", [&](pointer_type) { (void)element(old_sequence); }},
        {"constant_reference", [&](pointer_type) { (void)pointers::constant_reference(old_terminal); }},
        {"replace_element from it", [&](pointer_type fresh) { replace_element(fresh, old_sequence); }},
        {"replace_element into it", [&](pointer_type fresh) { replace_element(old_terminal, fresh); }},
        {"& with it on the left", [&](pointer_type fresh) { (void)(old_sequence & fresh); }},
    };
    const auto expect_each_refused = [&](pointer_type fresh) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            expect_failure<pointers::released_store_error_type>([&] { c.read(fresh); }, "handle of a released store");
        }
        expect_failure<pointers::no_element_error_type>([] { (void)element({}); }, "Position cursor has no element");
    };
    {
        SCOPED_TRACE("after the clean-up");
        expect_each_refused(old_terminal);  // no store runs: every handle is of a released one
    }
    {
        SCOPED_TRACE("under the next start-up");
        const grammar_forms::runtime::started_units_type again(managed_form::run::units());
        for (int i = 0; i < 20000; ++i) (void)new_pointer(+"filler of the next store"sv);
        const pointer_type fresh = new_pointer(+"fresh"sv);
        (void)((fresh & fresh) + "FF");
        const std::vector<std::string> before = store_contents();
        expect_each_refused(fresh);
        EXPECT_EQ(store_contents(), before);
    }
}

// The next store's first entry is likely where the last one's was: the heap
// gives back the block freed last. Its handle must not be taken for the old one.
TEST(managed_values, a_handle_of_a_released_store_equals_no_handle_of_the_next) {
    pointer_type old_handle;
    {
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        old_handle = new_pointer(+"a"sv);
    }
    const grammar_forms::runtime::started_units_type again(managed_form::run::units());
    const pointer_type new_handle = new_pointer(+"a"sv);
    const pointer_type copy = old_handle;
    EXPECT_NE(old_handle, new_handle);
    EXPECT_EQ(copy, old_handle);
    EXPECT_NE(old_handle, pointer_type());
}

// A symbol kind of the test's own, whose copies in the store say when they
// are destroyed.
std::vector<int> destroyed;

class probe_type : public token_type {
public:
    explicit probe_type(int number) : number_(number) {}
    // Its root part copied as a token_type: a probe would be refused.
    probe_type(const probe_type& other)
        : token_type(static_cast<const token_type&>(other)), number_(other.number_), copied_(true) {}
    probe_type& operator=(const probe_type&) = delete;
    ~probe_type() override {
        if (copied_) destroyed.push_back(number_);
    }
    std::unique_ptr<token_type> clone() const& override { return std::make_unique<probe_type>(*this); }
    std::unique_ptr<token_type> clone() && override { return std::make_unique<probe_type>(*this); }

private:
    int number_;
    bool copied_ = false;
};

TEST(managed_store, clean_up_destroys_every_symbol_once_from_first_to_last) {
    pointers::start_up();
    for (int number = 1; number <= 4; ++number) (void)new_pointer(probe_type(number));
    destroyed.clear();
    pointers::clean_up();
    EXPECT_EQ(destroyed, (std::vector{1, 2, 3, 4}));
    // The store is gone.
    expect_failure<pointers::not_started_error_type>([] { (void)pointers::inspection::entries(); },
                                                     "store not started");
    expect_failure<pointers::not_started_error_type>([] { (void)new_pointer(+"x"sv); }, "store not started");
    pointers::clean_up();  // a second time: nothing left to destroy
    EXPECT_EQ(destroyed.size(), 4U);
}

TEST_F(managed, run_writes_the_listing) {
    test_support::redirected_file_type out(STDOUT_FILENO);
    managed_form::run::run();
    out.restore();
    EXPECT_EQ(out.written(), test_support::as_written(test_support::expected_listing));
}

// The store once the listing is written, the grammar built as
// build_grammar() builds it: by taking its steps in turn, each with a name
// of its own, as forms_graph draws the build after each of them. The
// entries reached from the start rule are the listing's symbols; each of
// the others holds what infix + made for a rule before its copy went into
// the rule's placeholder, and is independent of that copy.
TEST_F(managed, build_grammar_ties_every_rule_to_the_right_entries) {
    const test_support::listed_grammar_type listed = test_support::read_listing();
    managed_form::run::grammar_type g;
    std::vector<std::string_view> names;
    for (const managed_form::run::build_step_type& step : managed_form::run::build_steps()) {
        step.take(g);
        EXPECT_FALSE(step.name.empty());
        EXPECT_EQ(std::ranges::count(names, step.name), 0) << "two steps are named " << step.name;
        names.push_back(step.name);
    }
    {
        const test_support::redirected_file_type out(STDOUT_FILENO);
        managed_form::run::write_listing(g);
    }
    const test_support::program_view_type<pointer_type> view = test_support::managed_view();
    const std::vector<std::string> faults = test_support::structure_faults(listed, g.l, view);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;

    const std::vector<pointer_type> entries = pointers::inspection::entries();
    const test_support::count_type want = test_support::store_entries(listed);
    EXPECT_EQ(static_cast<long>(entries.size()), want.value()) << "entries: " << want.made_of();

    const test_support::left_behind_type<pointer_type> left =
        test_support::symbols_left_behind(listed, g.l, view, entries);
    for (const std::string& fault : left.faults) ADD_FAILURE() << fault;
    for (const auto& [entry, rule] : left.copies) {
        SCOPED_TRACE(view.which(entry) + ", copied into " + view.which(rule));
        const std::string image = image_at(rule);
        replace_element(entry, entries[0]);
        EXPECT_EQ(image_at(rule), image);
    }
}

// What the store holds once the program has written the four-rule grammar's
// listing, entry by entry.
struct entry_case {
    const std::type_info& kind;
    std::string_view name;
    std::vector<int> members;  // entry numbers, counted from 1
};

const entry_case grammar_store[] = {
    {typeid(token_type), "EOF", {}},
    {typeid(token_type), "integer", {}},
    {typeid(token_type), "(", {}},
    {typeid(token_type), ")", {}},
    {typeid(token_type), "*", {}},
    {typeid(token_type), "+", {}},
    {typeid(selection::token_type), "E", {15, 9}},  // placeholder e, a copy of entry 16
    {typeid(selection::token_type), "F", {13, 2}},  // placeholder f, a copy of entry 14
    {typeid(selection::token_type), "T", {11, 8}},  // placeholder t, a copy of entry 12
    {typeid(sequence::token_type), "L", {7, 1}},
    {typeid(sequence::token_type), "F * T", {8, 5, 9}},
    {typeid(selection::token_type), "T", {11, 8}},
    {typeid(sequence::token_type), "( E )", {3, 7, 4}},
    {typeid(selection::token_type), "F", {13, 2}},
    {typeid(sequence::token_type), "T + E", {9, 6, 7}},
    {typeid(selection::token_type), "E", {15, 9}},
};

// The four-rule grammar's own table of the store, in the order the entries
// are appended: it holds while listing.hpp holds that grammar.
TEST_F(managed, run_fills_the_store_of_the_four_rule_grammar_as_its_table_says) {
    // cppcheck-suppress knownConditionTrueFalse ; false while listing.hpp holds this grammar
    if (test_support::expected_listing != test_support::tabled_listing) {
        GTEST_SKIP() << "listing.hpp holds another grammar than this table's: "
                        "build_grammar_ties_every_rule_to_the_right_entries checks it";
    }
    {
        const test_support::redirected_file_type out(STDOUT_FILENO);
        managed_form::run::run();
    }
    const std::vector<pointer_type> entries = pointers::inspection::entries();
    ASSERT_EQ(entries.size(), std::size(grammar_store));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const token_type& symbol = pointers::constant_reference(entries[i]);
        const entry_case& want = grammar_store[i];
        EXPECT_EQ(typeid(symbol), want.kind);
        EXPECT_EQ(symbol.name(), want.name);
        std::vector<int> numbers;
        for (const pointer_type member : test_support::managed_view().inspect(entries[i]).members) {
            // A plain loop says it more simply than std::transform would.
            // cppcheck-suppress useStlAlgorithm
            numbers.push_back(static_cast<int>(test_support::entry_number(entries, member)));
        }
        EXPECT_EQ(numbers, want.members);
    }
}

TEST(managed_failure_death, the_traceback_starts_where_the_failure_was_raised) {
#ifdef _WIN32
    GTEST_SKIP() << "the traceback is mapped with addr2line, on the machine that runs the test";
#endif
    // The handle is checked in store_access_type::entry, which optimised builds put
    // inline in replace_element.
    const auto run = [] {
        const pointer_type x = new_pointer(+"x"sv);
        replace_element(x, {});
    };
    EXPECT_EXIT(test_support::run_as_program(managed_form::run::units(), run), testing::ExitedWithCode(1),
                test_support::all_of({test_support::report_of("", "managed_form::pointers::no_element_error_type",
                                                              "Message: Position cursor has no element\n"),
                                      test_support::traceback_starting_in_function_named(
                                          "managed_form::pointers::(store_access_type::entry|replace_element)\\(")}));
}

}  // namespace
