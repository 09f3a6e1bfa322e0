// The small-scope check of parsing: every list of words up to a length, over
// the terminals of a few grammars, parsed by both forms and the reference,
// which must give the same tree or the same error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "support/grammar_fixture.hpp"
#include "support/parse_agreement.hpp"
#include "testing/raw_form-testing.hpp"

namespace small_scope {

// The grammars: the arithmetic one, and others with symbols without a
// name, a longer choice, a selection whose alternatives share a start, and
// a sequence asked for again where it ended before.
inline std::vector<test_support::grammar_description_type> parse_grammars() {
    using enum test_support::rule_kind_type;
    return {
        test_support::arithmetic_grammar(),
        {{"S", selection, {"~x", "a"}}, {"~x", sequence, {"a", "b", "S"}}},
        {{"S", sequence, {"A", "B"}},
         {"A", selection, {"~aa", "a", "B"}},
         {"~aa", sequence, {"a", "a"}},
         {"B", selection, {"b", "c", "~bs"}},
         {"~bs", sequence, {"b", "S"}}},
        {{"S", selection, {"~xx", "X"}}, {"~xx", sequence, {"X", "X", "S"}}, {"X", sequence, {"a", "b"}}},
    };
}

// The terminals of `grammar`: every member name that no rule has.
inline std::vector<std::string> terminals_of(const test_support::grammar_description_type& grammar) {
    std::vector<std::string> terminals;
    for (const auto& rule : grammar) {
        for (const std::string& member : rule.members) {
            const bool is_rule = std::ranges::any_of(grammar, [&](const auto& r) { return r.name == member; });
            if (!is_rule && std::ranges::find(terminals, member) == terminals.end()) terminals.push_back(member);
        }
    }
    return terminals;
}

// The words of `choice`, a terminal of `terminals` for each.
inline std::vector<test_support::reference_word_type> words_of(const std::vector<std::size_t>& choice,
                                                               const std::vector<std::string>& terminals) {
    std::vector<test_support::reference_word_type> words;
    for (const std::size_t at : choice) {
        const std::string& terminal = terminals[at];
        const std::string text = terminal == "integer" ? "7" : terminal == "EOF" ? "" : terminal;
        words.push_back({terminal, text, words.size() + 1});
    }
    return words;
}

// Moves `choice` to the next list, counting up with `base` digits, and past
// the last of a length to the first of the next; false after the last list
// of `length` words.
inline bool next_choice(std::vector<std::size_t>& choice, std::size_t base, std::size_t length) {
    std::size_t digit = 0;
    while (digit < choice.size() && ++choice[digit] == base) choice[digit++] = 0;
    if (digit < choice.size()) return true;
    if (choice.size() == length) return false;
    choice.push_back(0);
    return true;
}

// Checks every list of up to `length` words for each grammar; returns how
// many lists it parsed. A disagreement ends the check, naming the list.
inline std::size_t parse_every_word_list(std::size_t length) {
    std::size_t lists = 0;
    for (const auto& grammar : parse_grammars()) {
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        const raw_form::token_access_type raw = test_support::build_raw(grammar);
        const managed_form::pointers::pointer_type managed = test_support::build_managed(grammar);
        const std::vector<std::string> terminals = terminals_of(grammar);
        std::vector<std::size_t> choice;  // the terminal of each word
        do {
            const auto words = words_of(choice, terminals);
            const test_support::three_ways_type outputs = test_support::parse_three_ways(raw, managed, words);
            ++lists;
            if (outputs.agree()) continue;
            std::string line;
            for (const auto& word : words) line += word.terminal + " ";
            std::fprintf(stderr,
                         "parse: the forms and the reference disagree on \"%s\" (grammar of %s):\n"
                         "  raw_form:     %s\n  managed_form: %s\n  reference:    %s\n",
                         line.c_str(), grammar.front().name.c_str(), outputs.raw.c_str(), outputs.managed.c_str(),
                         outputs.reference.c_str());
            std::exit(1);
        } while (next_choice(choice, terminals.size(), length));
        raw_form::testing::release_free_store();
    }
    return lists;
}

}  // namespace small_scope
