// One grammar and one list of words parsed three ways, by raw_form, by
// managed_form and by the reference (reference_parse.hpp), for the checks
// that they agree: the small-scope check's every list of words, and the
// fuzzer's grammars and lines. What each gives is its output as a text: the
// tree, the syntax error's message, or the grammar mistake's failure, which
// the reference, having no check of its own, is not asked for.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "grammar_forms/managed_form/managed_form-parse.hpp"
#include "grammar_forms/raw_form/raw_form-parse.hpp"
#include "support/grammar_fixture.hpp"
#include "support/managed_form_view.hpp"
#include "support/raw_form_view.hpp"
#include "support/reference_parse.hpp"

namespace test_support {

struct three_ways_type {
    std::string raw, managed, reference;
    bool agree() const { return raw == managed && managed == reference; }
};

// The tree, the syntax error's message or the grammar mistake's failure
// that a form's `parse` gives for `words`.
template <class Start, class Words, class Parse>
std::string output_of_parse(Start start, const Words& words, Parse parse) {
    try {
        const auto result = parse(start, words);
        return result.index() == 0 ? std::get<0>(result).text() : std::get<1>(result).message();
    } catch (const raw_form::parse::grammar_error_type& failure) {
        return std::string("grammar mistake: ") + failure.what();
    } catch (const managed_form::parse::grammar_error_type& failure) {
        return std::string("grammar mistake: ") + failure.what();
    }
}

// Both forms' outputs, and the reference's from `reference_output` (called
// with the reference parser) unless a form found a grammar mistake, which
// the reference would not end on.
template <class Reference>
three_ways_type with_reference(std::string raw_output, std::string managed_output, raw_form::token_access_type raw,
                               Reference reference_output) {
    three_ways_type outputs{std::move(raw_output), std::move(managed_output), {}};
    if (outputs.raw.starts_with("grammar mistake: ") || outputs.managed.starts_with("grammar mistake: ")) {
        outputs.reference = outputs.raw;
        return outputs;
    }
    const auto view = raw_view();
    reference_parser_type reference(view, raw);
    outputs.reference = reference_output(reference);
    return outputs;
}

// The output of a form's `parse` from `start`, whose words are of type Word.
template <class Word, class Start, class Parse>
std::string output_of_words(Start start, const std::vector<reference_word_type>& words, Parse parse) {
    std::vector<Word> list;
    list.reserve(words.size());
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (const reference_word_type& word : words) list.push_back({word.terminal, word.text, word.column});
    return output_of_parse(start, list, parse);
}

// `words` parsed from the start symbols `raw` and `managed` of one grammar.
inline three_ways_type parse_three_ways(raw_form::token_access_type raw, managed_form::pointers::pointer_type managed,
                                        const std::vector<reference_word_type>& words) {
    return with_reference(output_of_words<raw_form::parse::word_type>(raw, words, raw_form::parse::parse),
                          output_of_words<managed_form::parse::word_type>(managed, words, managed_form::parse::parse),
                          raw, [&](auto& reference) { return reference.parse(words); });
}

// The output of a form's lexer and `parse` for `line`, as a parse program
// writes it.
template <class Lexer, class Start, class Parse>
std::string output_of_line(Start start, std::string_view line, Parse parse) {
    const Lexer lexer(start);
    const auto words = lexer.words(line);
    if (words.index() == 1) return std::get<1>(words).message();
    return output_of_parse(start, std::get<0>(words), parse);
}

// `line` cut into words and parsed, from the start symbols `raw` and
// `managed` of one grammar.
inline three_ways_type lex_and_parse_three_ways(raw_form::token_access_type raw,
                                                managed_form::pointers::pointer_type managed, std::string_view line) {
    return with_reference(output_of_line<raw_form::parse::lexer_type>(raw, line, raw_form::parse::parse),
                          output_of_line<managed_form::parse::lexer_type>(managed, line, managed_form::parse::parse),
                          raw, [&](auto& reference) { return reference.output(line); });
}

}  // namespace test_support
