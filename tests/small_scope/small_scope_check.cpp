// The small-scope check: every sequence of up to k operations, run against
// each form's model and both forms against each other, and the cases where
// the two forms differ on purpose.
//
//   small_scope_check raw_form K      every run of K steps of the raw model
//   small_scope_check managed_form K  the same for the managed model
//   small_scope_check across_forms K  the same for both forms side by side
//   small_scope_check parse N         every list of up to N words parsed by
//                                     both forms and the reference
//   small_scope_check differences [README]
//                                     each difference between the forms,
//                                     checked, printed as a Markdown table,
//                                     and found in README when it is given
//
// A model's run is checked as it goes and, at its end, everything it holds:
// as some of a model's operations change nothing, the state after every
// shorter run is the end of some run of K steps. The forms side by side are
// compared after every step. Each mode prints what it checked; a finding
// ends it with the path of choices that reproduces it.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>

#include "across_forms.hpp"
#include "choices.hpp"
#include "fuzz/managed_form_model.hpp"
#include "fuzz/raw_form_model.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/failure.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "parse_forms.hpp"
#include "testing/raw_form-testing.hpp"

namespace {

using namespace std::string_view_literals;

small_scope::choices_type choices;

void describe_choices() { std::fprintf(stderr, "choices: %s\n", choices.describe().c_str()); }

// Runs `one_run` on every path of choices, each for `depth` steps; the
// number of runs.
std::size_t every_run(const std::function<void(std::size_t)>& one_run, std::size_t depth) {
    fuzz::describe_input = describe_choices;
    std::size_t runs = 0;
    do {
        choices.rewind();
        one_run(depth);
        ++runs;
    } while (choices.advance());
    return runs;
}

void raw_form_run(std::size_t depth) {
    {
        fuzz::raw_form_model::harness_type<small_scope::choices_type> harness(2);
        for (std::size_t i = 0; i < depth; ++i) harness.step(choices);
        harness.check_everything();
    }
    raw_form::testing::release_free_store();
}

void managed_form_run(std::size_t depth) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    fuzz::managed_form_model::harness_type<small_scope::choices_type> harness(2);
    for (std::size_t i = 0; i < depth; ++i) harness.step(choices);
    harness.check_everything();
}

void across_forms_run(std::size_t depth) {
    {
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        small_scope::across_forms_type<small_scope::choices_type> harness;
        for (std::size_t i = 0; i < depth; ++i) harness.step(choices);
    }
    raw_form::testing::release_free_store();
}

// The differences between the forms.

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What `action` raises, as its message; empty when it raises nothing.
template <class Action>
std::string failure_of(Action action) {
    try {
        action();
    } catch (const grammar_forms::runtime::failure_type& failure) {
        return failure.what();
    }
    return {};
}

struct difference_type {
    std::string_view what;  // the case, as the README's table shows it
    std::function<std::string()> raw;
    std::string_view raw_want;
    std::function<std::string()> managed;
    std::string_view managed_want;
};

// Each case in one form, with its units started and released around it.
std::string in_raw_form(const std::function<std::string()>& action) {
    std::string result = action();
    raw_form::testing::release_free_store();
    return result;
}

std::string in_managed_form(const std::function<std::string()>& action) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    return action();
}

namespace raw {
using namespace raw_form;
using raw_form::operator+;
using selection::operator/;
using sequence::operator&;
}  // namespace raw

namespace managed {
using namespace managed_form;
using namespace managed_form::constructors;
using pointers::element;
using pointers::new_pointer;
using pointers::pointer_type;
using selection::operator/;
using sequence::operator&;
}  // namespace managed

const difference_type differences[] = {
    {"a terminal `x` with the empty name, and `x & a`",
     [] {
         using namespace raw;
         const token_access_type x = +""sv;
         return in_quotes(x->image()) + " and " + in_quotes((x & +"a"sv).image());
     },
     R"("" and " a")",
     [] {
         using namespace managed;
         const pointer_type x = new_pointer(+""sv);
         return in_quotes(element(x)->image()) + " and " + in_quotes((x & new_pointer(+"a"sv)).image());
     },
     R"("<null>" and "<null> a")"},
    {"`s & c`, `s` a stored sequence `(a & b) + \"S\"`",
     [] {
         using namespace raw;
         const sequence::token_access_type s = (+"a"sv & +"b"sv) + "S";
         const token_access_type c = +"c"sv;
         const sequence::token_type by_reference = s & c;
         const sequence::token_type by_value = *s & c;
         return in_quotes(by_reference.image()) + " named " + by_reference.name() + "; `*s & c` " +
                in_quotes(by_value.image()) + " named " + by_value.name() + ", and `s` is then " +
                in_quotes(s->image());
     },
     R"("S c" named <null>; `*s & c` "a b c" named S, and `s` is then "a b c")",
     [] {
         using namespace managed;
         const pointer_type s = (new_pointer(+"a"sv) & new_pointer(+"b"sv)) + "S";
         const sequence::token_type result = s & new_pointer(+"c"sv);
         return in_quotes(result.image()) + " named " + result.name() + ", and `s` is still " +
                in_quotes(element(s)->image());
     },
     R"("a b c" named S, and `s` is still "a b")"},
    {"`r & c`, `r` a rule symbol or placeholder, before and after a sequence `(a & b) + \"R\"` is tied into it",
     [] {
         using namespace raw;
         const sequence::token_access_type r = allocate<sequence::token_type>();
         const token_access_type c = +"c"sv;
         const std::string before = (r & c).image();
         assign(r, copy((+"a"sv & +"b"sv) + "R"));
         return in_quotes(before) + ", then " + in_quotes((r & c).image());
     },
     R"("<null> c", then "R c")",
     [] {
         using namespace managed;
         const pointer_type r = new_pointer(selection::null_selection());
         const pointer_type c = new_pointer(+"c"sv);
         const std::string before = (r & c).image();
         pointers::replace_element(r, (new_pointer(+"a"sv) & new_pointer(+"b"sv)) + "R");
         return in_quotes(before) + ", then " + in_quotes((r & c).image());
     },
     R"("<null> c", then "a b c")"},
    {"a value `v = a & b` continued twice, `v & c` and then `v & d`",
     [] {
         using namespace raw;
         const sequence::token_type v = +"a"sv & +"b"sv;
         const std::string first = (v & +"c"sv).image();
         return in_quotes(first) + ", then " + failure_of([&] { (void)(v & +"d"sv); });
     },
     R"("a b c", then chain already extended through another header)",
     [] {
         using namespace managed;
         const sequence::token_type v = new_pointer(+"a"sv) & new_pointer(+"b"sv);
         const std::string first = (v & new_pointer(+"c"sv)).image();
         return in_quotes(first) + ", then " + in_quotes((v & new_pointer(+"d"sv)).image());
     },
     R"("a b c", then "a b d")"},
    {"`n = v + \"N\"` from a value `v = a & b`, and then `v & c`",
     [] {
         using namespace raw;
         const sequence::token_type v = +"a"sv & +"b"sv;
         const sequence::token_access_type n = v + "N";
         (void)(v & +"c"sv);
         return "`n` is then " + in_quotes(n->image());
     },
     R"(`n` is then "a b c")",
     [] {
         using namespace managed;
         const sequence::token_type v = new_pointer(+"a"sv) & new_pointer(+"b"sv);
         const pointer_type n = v + "N";
         (void)(v & new_pointer(+"c"sv));
         return "`n` is then " + in_quotes(element(n)->image());
     },
     R"(`n` is then "a b")"},
    {"a sequence `(a & b) + \"S\"` tied into a selection rule symbol or placeholder",
     [] {
         using namespace raw;
         const selection::token_access_type r = allocate<selection::token_type>();
         const sequence::token_access_type s = (+"a"sv & +"b"sv) + "S";
         return failure_of([&] { assign(r, s); });
     },
     "tag check failed",
     [] {
         using namespace managed;
         const pointer_type r = new_pointer(selection::null_selection());
         pointers::replace_element(r, (new_pointer(+"a"sv) & new_pointer(+"b"sv)) + "S");
         return "the placeholder is then " + in_quotes(element(r)->image());
     },
     R"(the placeholder is then "a b")"},
};

// The table of `readme` that starts with the line `header`: that line and
// the lines of the table after it, each with its line feed.
std::string readme_table(const char* readme, const std::string& header) {
    std::ifstream in(readme);
    std::string table;
    bool in_table = false;
    for (std::string line; std::getline(in, line);) {
        if (!in_table && line + "\n" != header) continue;
        if (line.empty() || line[0] != '|') break;
        in_table = true;
        table += line + "\n";
    }
    return table;
}

// Checks every difference and prints the table; with `readme`, also that
// it holds the table, line for line.
int check_differences(const char* readme) {
    std::string table = "| case | `raw_form` | `managed_form` |\n|---|---|---|\n";
    int status = 0;
    for (const difference_type& difference : differences) {
        const std::string raw = in_raw_form(difference.raw);
        const std::string managed = in_managed_form(difference.managed);
        for (const auto& [form, got, want] : {std::tuple{"raw_form", raw, difference.raw_want},
                                              std::tuple{"managed_form", managed, difference.managed_want}}) {
            if (got == want) continue;
            std::fprintf(stderr, "%s, %s: %s instead of %s\n", std::string(difference.what).c_str(), form, got.c_str(),
                         std::string(want).c_str());
            status = 1;
        }
        table.append("| ")
            .append(difference.what)
            .append(" | ")
            .append(raw)
            .append(" | ")
            .append(managed)
            .append(" |\n");
    }
    std::fputs(table.c_str(), stdout);
    if (readme != nullptr && readme_table(readme, table.substr(0, table.find('\n') + 1)) != table) {
        std::fprintf(stderr, "%s does not show this table of differences, line for line and no more\n", readme);
        status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "differences") return check_differences(argc > 2 ? argv[2] : nullptr);
    if (mode == "parse" && argc == 3) {
        const std::size_t length = std::strtoul(argv[2], nullptr, 10);
        const std::size_t lists = small_scope::parse_every_word_list(length);
        std::printf("parse: n = %zu, %zu lists of up to n words over %zu grammars, both forms and the reference\n",
                    length, lists, small_scope::parse_grammars().size());
        return 0;
    }

    const struct {
        std::string_view mode;
        void (*one_run)(std::size_t);
        const char* against;
    } checks[] = {
        {"raw_form", raw_form_run, "raw_form's model"},
        {"managed_form", managed_form_run, "managed_form's model"},
        {"across_forms", across_forms_run, "each other, raw_form and managed_form"},
    };
    for (const auto& check : checks) {
        if (mode != check.mode || argc != 3) continue;
        char* end = nullptr;
        const std::size_t depth = std::strtoul(argv[2], &end, 10);
        if (depth == 0 || *end != '\0') break;
        const std::size_t runs = every_run(check.one_run, depth);
        std::printf(
            "%s: k = %zu, %zu runs of k operations, every choice of operation and operands, checked against %s\n",
            std::string(check.mode).c_str(), depth, runs, check.against);
        return 0;
    }
    std::fputs("usage: small_scope_check raw_form|managed_form|across_forms K, parse N, or differences [README]\n",
               stderr);
    return 2;
}
