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

// The output of a form's `parse` from `start`, whose words are of type Word.
template <class Word, class Start, class Parse>
std::string output_of_words(Start start, const std::vector<reference_word_type>& words, Parse parse) {
    std::vector<Word> list;
    list.reserve(words.size());
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (const reference_word_type& word : words) list.push_back({word.terminal, word.text, word.column});
    try {
        const auto result = parse(start, list);
        return result.index() == 0 ? std::get<0>(result).text() : std::get<1>(result).message();
    } catch (const raw_form::parse::grammar_error_type& failure) {
        return std::string("grammar mistake: ") + failure.what();
    } catch (const managed_form::parse::grammar_error_type& failure) {
        return std::string("grammar mistake: ") + failure.what();
    }
}

// `words` parsed from the start symbols `raw` and `managed` of one grammar.
inline three_ways_type parse_three_ways(raw_form::token_access_type raw, managed_form::pointers::pointer_type managed,
                                        const std::vector<reference_word_type>& words) {
    three_ways_type outputs;
    outputs.raw = output_of_words<raw_form::parse::word_type>(raw, words, raw_form::parse::parse);
    outputs.managed = output_of_words<managed_form::parse::word_type>(managed, words, managed_form::parse::parse);
    if (outputs.raw.starts_with("grammar mistake: ") || outputs.managed.starts_with("grammar mistake: ")) {
        outputs.reference = outputs.raw;  // the reference would not end
        return outputs;
    }
    const auto view = raw_view();
    reference_parser_type reference(view, raw);
    outputs.reference = reference.parse(words);
    return outputs;
}

// The output of a form's lexer and `parse` for `line`, as a parse program
// writes it.
template <class Lexer, class Start, class Parse>
std::string output_of_line(Start start, std::string_view line, Parse parse) {
    const Lexer lexer(start);
    const auto words = lexer.words(line);
    if (words.index() == 1) return std::get<1>(words).message();
    try {
        const auto result = parse(start, std::get<0>(words));
        return result.index() == 0 ? std::get<0>(result).text() : std::get<1>(result).message();
    } catch (const raw_form::parse::grammar_error_type& failure) {
        return std::string("grammar mistake: ") + failure.what();
    } catch (const managed_form::parse::grammar_error_type& failure) {
        return std::string("grammar mistake: ") + failure.what();
    }
}

// `line` cut into words and parsed, from the start symbols `raw` and
// `managed` of one grammar.
inline three_ways_type lex_and_parse_three_ways(raw_form::token_access_type raw,
                                                managed_form::pointers::pointer_type managed, std::string_view line) {
    three_ways_type outputs;
    outputs.raw = output_of_line<raw_form::parse::lexer_type>(raw, line, raw_form::parse::parse);
    outputs.managed = output_of_line<managed_form::parse::lexer_type>(managed, line, managed_form::parse::parse);
    if (outputs.raw.starts_with("grammar mistake: ") || outputs.managed.starts_with("grammar mistake: ")) {
        outputs.reference = outputs.raw;  // the reference would not end
        return outputs;
    }
    const auto view = raw_view();
    reference_parser_type reference(view, raw);
    outputs.reference = reference.output(line);
    return outputs;
}

}  // namespace test_support
