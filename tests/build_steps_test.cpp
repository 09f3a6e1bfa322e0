// The two programs' build steps side by side: both forms tie the rules of
// the listing, each in a step of its own, in the same order (the pictures
// and the walkthrough page show the steps of each form one for one), and
// build_grammar() makes every field of grammar_type. A mistake is named by
// the form and the step where it was made; the pictures would show it too,
// but only as pictures to draw again.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "managed_form/managed_form-run-grammar.hpp"
#include "raw_form/raw_form-run-grammar.hpp"
#include "support/grammar_shape.hpp"

namespace {

// A form's steps as this test compares them: the rule each ties, or none.
struct form_steps_type {
    std::string_view form;
    std::vector<std::string_view> names;
    std::vector<std::string_view> rules;  // empty for a step that ties none

    template <class Step>
    form_steps_type(std::string_view form_name, std::span<const Step> steps) : form(form_name) {
        for (const Step& each : steps) {
            names.push_back(each.name);
            rules.push_back(each.rule);
        }
    }

    // "raw_form's step 3 ("rule L tied")"
    [[nodiscard]] std::string step(std::size_t index) const {
        return std::string(form) + "'s step " + std::to_string(index + 1) + " (\"" + std::string(names[index]) + "\")";
    }

    // The rules in the order tied: "L, T, F, E".
    [[nodiscard]] std::string order() const {
        std::string text;
        for (const std::string_view rule : rules) {
            if (rule.empty()) continue;
            if (!text.empty()) text += ", ";
            text += rule;
        }
        return text;
    }

    // The index of the step that ties `rule`, or the number of steps.
    [[nodiscard]] std::size_t tying(std::string_view rule) const {
        std::size_t index = 0;
        while (index < rules.size() && rules[index] != rule) ++index;
        return index;
    }
};

form_steps_type raw_steps() { return {"raw_form", raw_form::run::build_steps()}; }
form_steps_type managed_steps() { return {"managed_form", managed_form::run::build_steps()}; }

// The rules that `one` ties and `other` does not.
std::vector<std::string> rules_in_one_form_only(const form_steps_type& one, const form_steps_type& other) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < one.rules.size(); ++i) {
        if (!one.rules[i].empty() && other.tying(one.rules[i]) == other.rules.size()) {
            faults.push_back("rule " + std::string(one.rules[i]) + " is tied by " + one.step(i) +
                             " and by no step of " + std::string(other.form) + ": a rule in one form only");
        }
    }
    return faults;
}

// The steps that tie a rule, by index.
std::vector<std::size_t> tying_steps(const form_steps_type& steps) {
    std::vector<std::size_t> tying;
    for (std::size_t i = 0; i < steps.rules.size(); ++i) {
        if (!steps.rules[i].empty()) tying.push_back(i);
    }
    return tying;
}

// What is wrong where `raw` and `managed` tie other rules, or the same ones
// in another order, or take other steps around them: each mistake named by
// its form and step. The rules' order is compared first, over the steps
// that tie one, so that a step that ties none, added to one form, is named
// as a step more and not as rules tied in another order.
std::vector<std::string> order_faults(const form_steps_type& raw, const form_steps_type& managed) {
    std::vector<std::string> faults = rules_in_one_form_only(raw, managed);
    std::ranges::move(rules_in_one_form_only(managed, raw), std::back_inserter(faults));
    if (!faults.empty()) return faults;
    // Both tie the same rules: the k-th rule each ties, compared.
    const std::vector<std::size_t> raw_tying = tying_steps(raw);
    const std::vector<std::size_t> managed_tying = tying_steps(managed);
    for (std::size_t k = 0; k < std::min(raw_tying.size(), managed_tying.size()); ++k) {
        const std::size_t r = raw_tying[k];
        const std::size_t m = managed_tying[k];
        if (raw.rules[r] == managed.rules[m]) continue;
        faults.push_back(managed.step(m) + " ties rule " + std::string(managed.rules[m]) + " where " + raw.step(r) +
                         " ties rule " + std::string(raw.rules[r]) +
                         ": the rules tied in another order in managed_form than in raw_form (" + managed.order() +
                         " against " + raw.order() + "); both forms tie their rules in the same order");
        return faults;
    }
    if (raw.rules.size() != managed.rules.size()) {
        faults.push_back("raw_form takes " + std::to_string(raw.rules.size()) + " steps and managed_form " +
                         std::to_string(managed.rules.size()) + ", though both tie " + raw.order() +
                         " in this order: a step more in one form; both forms take the same steps, one for one");
        return faults;
    }
    for (std::size_t i = 0; i < raw.rules.size(); ++i) {
        if (raw.rules[i] == managed.rules[i]) continue;
        const auto what = [](std::string_view rule) {
            return rule.empty() ? std::string("no rule") : "rule " + std::string(rule);
        };
        faults.push_back(managed.step(i) + " ties " + what(managed.rules[i]) + " where " + raw.step(i) + " ties " +
                         what(raw.rules[i]) + ", though both tie " + raw.order() +
                         " in this order: both forms take the same steps, one for one");
        break;
    }
    return faults;
}

TEST(build_steps, both_forms_tie_their_rules_in_the_same_order) {
    for (const std::string& fault : order_faults(raw_steps(), managed_steps())) ADD_FAILURE() << fault;
}

// The comparison itself, on steps made up here: each mistake is named.
struct made_up_step_type {
    // cppcheck-suppress unusedStructMember ; read by form_steps_type's constructor, a template
    std::string_view name;
    // cppcheck-suppress unusedStructMember ; read by form_steps_type's constructor, a template
    std::string_view rule;
};

TEST(build_steps, a_mistake_in_the_order_is_named_by_its_form_and_step) {
    const made_up_step_type raw[] = {{"the terminals", ""}, {"rule L tied", "L"}, {"rule T tied", "T"}};
    const made_up_step_type swapped[] = {{"the terminals", ""}, {"rule T tied", "T"}, {"rule L stored", "L"}};
    const made_up_step_type one_less[] = {{"the terminals", ""}, {"rule L stored", "L"}};
    const made_up_step_type one_more[] = {
        {"the terminals", ""}, {"rule L stored", "L"}, {"rule T tied", "T"}, {"rule P tied", "P"}};
    const made_up_step_type set_up_more[] = {
        {"the terminals", ""}, {"the placeholders", ""}, {"rule L stored", "L"}, {"rule T tied", "T"}};
    const made_up_step_type set_up_later[] = {{"rule L stored", "L"}, {"the terminals", ""}, {"rule T tied", "T"}};
    struct order_case {
        std::span<const made_up_step_type> managed;
        std::vector<std::string> want;
    };
    const order_case cases[] = {
        {raw, {}},
        {swapped,
         {"managed_form's step 2 (\"rule T tied\") ties rule T where raw_form's step 2 (\"rule L tied\") ties rule L: "
          "the rules tied in another order in managed_form than in raw_form (T, L against L, T); both forms tie "
          "their rules in the same order"}},
        {one_less,
         {"rule T is tied by raw_form's step 3 (\"rule T tied\") and by no step of managed_form: a rule in one form "
          "only"}},
        {one_more,
         {"rule P is tied by managed_form's step 4 (\"rule P tied\") and by no step of raw_form: a rule in one form "
          "only"}},
        {set_up_more,
         {"raw_form takes 3 steps and managed_form 4, though both tie L, T in this order: a step more in one form; "
          "both forms take the same steps, one for one"}},
        {set_up_later,
         {"managed_form's step 1 (\"rule L stored\") ties rule L where raw_form's step 1 (\"the terminals\") ties "
          "no rule, though both tie L, T in this order: both forms take the same steps, one for one"}},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.managed.size());
        EXPECT_EQ(order_faults({"raw_form", std::span<const made_up_step_type>(raw)}, {"managed_form", c.managed}),
                  c.want);
    }
}

// Where the steps, taken in turn on an empty grammar, do not tie what their
// rule column says: after each step that ties a rule R, R's field in the
// form's grammar_fields (named as R in lower case) designates a symbol
// named R, which it did not before the step. Each mistake is named by the
// form, the step and the rule. `name_of` gives the name of the symbol that
// a field designates, or nothing for none.
template <class Grammar, class Step, class Fields, class Name_of>
std::vector<std::string> tie_faults(std::string_view form, std::span<const Step> steps, const Fields& fields,
                                    Name_of name_of) {
    std::vector<std::string> faults;
    const form_steps_type named(form, steps);
    Grammar grammar{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string_view rule = steps[i].rule;
        std::string field_name(rule);
        std::ranges::transform(field_name, field_name.begin(),
                               [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        const auto found =
            std::ranges::find(fields, std::string_view(field_name), [](const auto& field) { return field.name; });
        const bool checked = !rule.empty() && found != std::ranges::end(fields);
        if (!rule.empty() && !checked) {
            faults.push_back(named.step(i) + " ties rule " + std::string(rule) + ", and " + std::string(form) +
                             "'s grammar_fields has no field " + field_name +
                             ": a rule's field is named as the rule, in lower case");
        }
        const std::optional<std::string> before = checked ? name_of(grammar, *found) : std::nullopt;
        steps[i].take(grammar);
        if (!checked) continue;
        const std::optional<std::string> after = name_of(grammar, *found);
        if (after != rule) {
            faults.push_back(named.step(i) + " ties rule " + std::string(rule) + ", but after it the field " +
                             field_name + " designates " + (after ? "a symbol named " + *after : "no symbol") +
                             ", not one named " + std::string(rule));
        } else if (before == rule) {
            faults.push_back("the field " + field_name + " designates a symbol named " + std::string(rule) +
                             " before " + named.step(i) + ", which ties rule " + std::string(rule) +
                             ": an earlier step ties it");
        }
    }
    return faults;
}

// What a field of each form designates: the name of its symbol, or none.
std::optional<std::string> raw_name_of(const raw_form::run::grammar_type& grammar,
                                       const raw_form::run::grammar_field_type& field) {
    const raw_form::token_access_type symbol = field.read(grammar);
    return symbol.is_null() ? std::nullopt : std::optional((*symbol).name());
}
std::optional<std::string> managed_name_of(const managed_form::run::grammar_type& grammar,
                                           const managed_form::run::grammar_field_type& field) {
    const managed_form::pointers::pointer_type handle = grammar.*field.field;
    if (handle == managed_form::pointers::pointer_type{}) return std::nullopt;
    return managed_form::pointers::constant_reference(handle).name();
}

TEST(build_steps, each_step_ties_the_rule_its_row_names) {
    for (const std::string& fault : tie_faults<raw_form::run::grammar_type>(
             "raw_form", raw_form::run::build_steps(), raw_form::run::grammar_fields, raw_name_of)) {
        ADD_FAILURE() << fault;
    }
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    for (const std::string& fault : tie_faults<managed_form::run::grammar_type>(
             "managed_form", managed_form::run::build_steps(), managed_form::run::grammar_fields, managed_name_of)) {
        ADD_FAILURE() << fault;
    }
}

// The check itself, on a grammar of names made up here: each mistake is
// named.
struct made_up_grammar_type {
    std::string_view x, y;
};
struct made_up_field_type {
    // cppcheck-suppress unusedStructMember ; read by tie_faults, a template
    std::string_view name;
    std::string_view made_up_grammar_type::*field;
};
struct made_up_tie_type {
    // cppcheck-suppress unusedStructMember ; read by form_steps_type's constructor, a template
    std::string_view name;
    // cppcheck-suppress unusedStructMember ; read by tie_faults, a template
    std::string_view rule;
    // cppcheck-suppress unusedStructMember ; called by tie_faults, a template
    void (*take)(made_up_grammar_type& grammar);
};

TEST(build_steps, a_step_that_ties_another_rule_than_its_row_says_is_named) {
    constexpr made_up_field_type fields[] = {{"x", &made_up_grammar_type::x}, {"y", &made_up_grammar_type::y}};
    const auto tie_x = [](made_up_grammar_type& g) { g.x = "X"; };
    const auto tie_y = [](made_up_grammar_type& g) { g.y = "Y"; };
    const auto both = [](made_up_grammar_type& g) {
        g.x = "X";
        g.y = "Y";
    };
    const made_up_tie_type right[] = {
        {"set up", "", [](made_up_grammar_type&) {}}, {"x", "X", tie_x}, {"y", "Y", tie_y}};
    const made_up_tie_type swapped[] = {{"x", "X", tie_y}, {"y", "Y", tie_x}};
    const made_up_tie_type early[] = {{"x", "X", both}, {"y", "Y", tie_y}};
    const made_up_tie_type no_field[] = {{"z", "Z", tie_x}};
    struct tie_case {
        std::span<const made_up_tie_type> steps;
        std::vector<std::string> want;
    };
    const tie_case cases[] = {
        {right, {}},
        {swapped,
         {"made_up's step 1 (\"x\") ties rule X, but after it the field x designates no symbol, not one named X",
          "the field y designates a symbol named Y before made_up's step 2 (\"y\"), which ties rule Y: an earlier "
          "step ties it"}},
        {early,
         {"the field y designates a symbol named Y before made_up's step 2 (\"y\"), which ties rule Y: an earlier "
          "step ties it"}},
        {no_field,
         {"made_up's step 1 (\"z\") ties rule Z, and made_up's grammar_fields has no field z: a rule's field is "
          "named as the rule, in lower case"}},
    };
    for (const tie_case& c : cases) {
        SCOPED_TRACE(c.steps.front().name);
        EXPECT_EQ(
            tie_faults<made_up_grammar_type>("made_up", c.steps, fields,
                                             [](const made_up_grammar_type& grammar, const made_up_field_type& field) {
                                                 const std::string_view name = grammar.*field.field;
                                                 return name.empty() ? std::nullopt : std::optional<std::string>(name);
                                             }),
            c.want);
    }
}

// Each rule of the listing is tied by a step of its own, in each form, and
// no step ties a rule the listing lacks.
TEST(build_steps, each_rule_of_the_listing_is_tied_by_a_step_of_its_own) {
    const test_support::listed_grammar_type listed = test_support::read_listing();
    for (const form_steps_type& steps : {raw_steps(), managed_steps()}) {
        for (const test_support::listed_symbol_type& symbol : listed.symbols) {
            if (!symbol.is_rule) continue;
            const auto ties = static_cast<std::size_t>(std::ranges::count(steps.rules, symbol.name));
            EXPECT_EQ(ties, 1U) << "rule " << symbol.name << " (listing line " << symbol.line << ") is tied by " << ties
                                << " steps of " << steps.form << ": give it a step of its own";
        }
        for (std::size_t i = 0; i < steps.rules.size(); ++i) {
            if (steps.rules[i].empty()) continue;
            const test_support::listed_symbol_type* rule = listed.named(steps.rules[i]);
            EXPECT_TRUE(rule != nullptr && rule->is_rule)
                << steps.step(i) << " ties rule " << steps.rules[i] << ", which the listing lacks";
        }
    }
}

// build_grammar() makes every field of grammar_type: a terminal or rule
// symbol left unmade is named by its field.
TEST(build_steps, build_grammar_makes_every_field_of_the_grammar) {
    const raw_form::run::grammar_type raw = raw_form::run::build_grammar();
    std::vector<raw_form::token_access_type> read;
    for (const raw_form::run::grammar_field_type& field : raw_form::run::grammar_fields) {
        EXPECT_FALSE(field.read(raw).is_null()) << "raw_form's build_grammar() leaves the field " << field.name
                                                << " of grammar_type unmade, a null reference: no step makes it";
        // Every field holds a symbol of its own, so two rows that read one
        // symbol read one field, and another field goes undrawn.
        EXPECT_EQ(std::ranges::count(read, field.read(raw)), 0)
            << "raw_form's grammar_fields reads the symbol of " << field.name << " in another row too";
        read.push_back(field.read(raw));
    }
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const managed_form::run::grammar_type managed = managed_form::run::build_grammar();
    for (const managed_form::run::grammar_field_type& field : managed_form::run::grammar_fields) {
        EXPECT_NE(managed.*field.field, managed_form::pointers::pointer_type{})
            << "managed_form's build_grammar() leaves the field " << field.name
            << " of grammar_type unmade, an empty handle: no step stores it";
    }
}

}  // namespace
