// The two programs' build steps side by side: both forms tie the rules of
// the listing, each in a step of its own, in the same order (the pictures
// and the walkthrough page show the steps of each form one for one), and
// build_grammar() makes every field of grammar_type. A mistake is named by
// the form and the step where it was made; the pictures would show it too,
// but only as pictures to draw again.
#include <algorithm>
#include <cstddef>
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

// What is wrong where `raw` and `managed` tie other rules, or the same ones
// in another order: each mistake named by its form and step.
std::vector<std::string> order_faults(const form_steps_type& raw, const form_steps_type& managed) {
    std::vector<std::string> faults;
    const form_steps_type* const forms[] = {&raw, &managed};
    for (const form_steps_type* one : forms) {
        const form_steps_type* other = one == &raw ? &managed : &raw;
        for (std::size_t i = 0; i < one->rules.size(); ++i) {
            if (!one->rules[i].empty() && other->tying(one->rules[i]) == other->rules.size()) {
                faults.push_back("rule " + std::string(one->rules[i]) + " is tied by " + one->step(i) +
                                 " and by no step of " + std::string(other->form) + ": a rule in one form only");
            }
        }
    }
    if (!faults.empty()) return faults;
    for (std::size_t i = 0; i < std::min(raw.rules.size(), managed.rules.size()); ++i) {
        if (raw.rules[i] == managed.rules[i]) continue;
        const auto what = [](std::string_view rule) {
            return rule.empty() ? std::string("no rule") : "rule " + std::string(rule);
        };
        faults.push_back(managed.step(i) + " ties " + what(managed.rules[i]) + " where " + raw.step(i) + " ties " +
                         what(raw.rules[i]) + ": the rules tied in another order in managed_form than in raw_form (" +
                         managed.order() + " against " + raw.order() +
                         "); both forms tie their rules in the same order");
        break;
    }
    if (faults.empty() && raw.rules.size() != managed.rules.size()) {
        faults.push_back("raw_form takes " + std::to_string(raw.rules.size()) + " steps and managed_form " +
                         std::to_string(managed.rules.size()) + ": both forms take the same steps, one for one");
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
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.managed.size());
        EXPECT_EQ(order_faults({"raw_form", std::span<const made_up_step_type>(raw)}, {"managed_form", c.managed}),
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
