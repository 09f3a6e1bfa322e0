// Fuzzing the parse of both forms against each other and the reference
// parser (support/reference_parse.hpp): the fuzzer's bytes are read as a
// small grammar, left recursion and rules never tied included, and then as
// a line cut by each form's lexer (parse_lines_fuzz) or as a list of words
// (parse_words_fuzz). All three must give the same tree or error, and the
// two forms the same grammar mistake.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "support/grammar_fixture.hpp"
#include "support/parse_agreement.hpp"
#include "testing/raw_form-testing.hpp"

namespace {

constexpr std::string_view terminals[] = {"a", "b", "c", "(", ")"};

// Up to five rules of up to three members each, members naming rules or
// terminals; now and then a rule without a name, or one never tied.
test_support::grammar_description_type grammar_of(fuzz::input_type& in) {
    using enum test_support::rule_kind_type;
    const std::size_t count = 1 + in.below(5);
    std::vector<std::string> names;
    for (std::size_t rule = 0; rule < count; ++rule) {
        std::string name(in.below(4) == 0 ? "~" : "R");
        name += std::to_string(rule);
        names.push_back(name);
    }
    test_support::grammar_description_type grammar;
    for (std::size_t rule = 0; rule < count; ++rule) {
        const std::size_t kind = in.below(16);
        test_support::rule_type made{names[rule], kind < 8 ? selection : kind < 15 ? sequence : untied, {}};
        if (made.kind != untied) {
            for (std::size_t members = 1 + in.below(3); members > 0; --members) {
                made.members.emplace_back(in.below(2) == 0 ? names[in.below(count)]
                                                           : std::string(terminals[in.below(std::size(terminals))]));
            }
        }
        grammar.push_back(made);
    }
    return grammar;
}

#ifdef PARSE_FUZZ_LINES
std::string line_of(fuzz::input_type& in) {
    constexpr std::string_view characters = "abc()1 x\r";
    std::string line;
    for (std::size_t length = in.below(10); length > 0; --length) line += characters[in.below(characters.size())];
    return line;
}
#else
std::vector<test_support::reference_word_type> words_of(fuzz::input_type& in) {
    std::vector<test_support::reference_word_type> words;
    for (std::size_t length = in.below(9); length > 0; --length) {
        const std::string terminal(terminals[in.below(std::size(terminals))]);
        words.push_back({terminal, in.below(4) == 0 ? "" : terminal, words.size() + 1});
    }
    return words;
}
#endif

// What a finding shows: the input and each output.
std::string disagreement(std::string_view input, const test_support::three_ways_type& outputs) {
    std::string text(input);
    text += "\n  raw_form: ";
    text += outputs.raw;
    text += "\n  managed_form: ";
    text += outputs.managed;
    text += "\n  reference: ";
    text += outputs.reference;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input_type in(data, size);
    {
        const grammar_forms::runtime::started_units_type units(managed_form::run::units());
        const test_support::grammar_description_type grammar = grammar_of(in);
        const raw_form::token_access_type raw = test_support::build_raw(grammar);
        const managed_form::pointers::pointer_type managed = test_support::build_managed(grammar);
        while (!in.empty()) {
#ifdef PARSE_FUZZ_LINES
            const std::string line = line_of(in);
            const test_support::three_ways_type outputs = test_support::lex_and_parse_three_ways(raw, managed, line);
#else
            const auto words = words_of(in);
            const test_support::three_ways_type outputs = test_support::parse_three_ways(raw, managed, words);
            std::string line;
            for (const auto& word : words) line += word.terminal + ' ';
#endif
            fuzz::check(outputs.agree(), "parse", disagreement(line, outputs));
        }
    }
    raw_form::testing::release_free_store();
    return 0;
}
