// A reference for the forms' parsers: a plain backtracking parser over the
// structure a form built, read through grammar_shape.hpp's view of it, with
// no memo and on the C++ call stack. It takes time exponential in the
// nesting and stack in proportion to it, so it serves short lines only; it
// knows nothing of the grammar beyond what it reads, so a change of the
// grammar needs no change here.
//
// It gives for a line what the parse programs write: the tree, or the
// lexical or syntax error, worked out here on their own terms (ordered
// choice, the farthest failure and the terminals tried there) as the
// parsing page tells them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/grammar_shape.hpp"

namespace test_support {

// A character as a lexical error shows it: itself, or \xNN where it would
// not show or would move the line.
inline std::string shown(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7f) return {c};
    char escaped[5] = {};
    std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
    return escaped;
}

struct reference_word_type {
    std::string terminal, text;
    std::size_t column;
};

template <class Identity>
class reference_parser_type {
public:
    reference_parser_type(const program_view_type<Identity>& view, Identity start) : view_(view), start_(start) {}

    // The line's words, or the lexical error's message in `error`.
    std::vector<reference_word_type> lex(std::string_view line, std::string& error) const {
        std::vector<std::string> alphabet;
        std::vector<Identity> seen{start_};
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const auto symbol = view_.inspect(seen[i]);
            if (symbol.kind == listed_kind_type::terminal && symbol.name.size() == 1) alphabet.push_back(symbol.name);
            for (const Identity& member : symbol.members) {
                if (std::ranges::find(seen, member) == seen.end()) seen.push_back(member);
            }
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<reference_word_type> words;
        for (std::size_t at = 0; at < line.size();) {
            const char c = line[at];
            const auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
            if (c == ' ' || c == '\t') {
                ++at;
            } else if (digit(at)) {
                std::size_t end = at;
                while (digit(end)) ++end;
                words.push_back({"integer", std::string(line.substr(at, end - at)), at + 1});
                at = end;
            } else if (std::ranges::find(alphabet, std::string(1, c)) != alphabet.end()) {
                words.push_back({std::string(1, c), std::string(1, c), at + 1});
                ++at;
            } else {
                error = "lexical error at column " + std::to_string(at + 1) + ": \"" + shown(c) + "\" begins no word";
                return {};
            }
        }
        words.push_back({"EOF", "", line.size() + 1});
        return words;
    }

    // The tree's text, or the syntax error's message.
    std::string parse(const std::vector<reference_word_type>& words) {
        words_ = &words;
        farthest_ = 0;
        expected_.clear();
        std::vector<std::string> pieces;
        const std::optional<std::size_t> end = attempt(start_, 0, pieces, true);
        if (end && *end == words.size()) return pieces.front();
        std::size_t position = farthest_;
        bool expected_there = true;
        if (end && *end >= farthest_) {
            expected_there = *end == farthest_;
            position = *end;
        }
        std::string message = "syntax error at ";
        if (position < words.size()) {
            const reference_word_type& word = words[position];
            message += "column " + std::to_string(word.column) + " (" +
                       (word.text.empty() ? word.terminal : '"' + word.text + '"') + ")";
        } else {
            message += "the end of the input";
        }
        message += ": expected ";
        const std::vector<std::string> expected = expected_there ? expected_ : std::vector<std::string>();
        if (expected.empty()) return message + "the end of the input";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i != 0) message += i + 1 == expected.size() ? " or " : ", ";
            message += '"' + expected[i] + '"';
        }
        return message;
    }

    // What a parse program writes for `line`.
    std::string output(std::string_view line) {
        std::string error;
        const std::vector<reference_word_type> words = lex(line, error);
        return error.empty() ? parse(words) : error;
    }

private:
    // Where `symbol` taken at `at` ends, its pieces of text appended to
    // `pieces`; nothing when it does not match.
    std::optional<std::size_t> attempt(Identity identity, std::size_t at, std::vector<std::string>& pieces, bool root) {
        const seen_symbol_type<Identity> symbol = view_.inspect(identity);
        if (symbol.kind == listed_kind_type::terminal) return match(symbol.name, at, pieces);
        std::vector<std::string> inner;
        std::optional<std::size_t> end;
        if (symbol.kind == listed_kind_type::selection) {
            for (const Identity& member : symbol.members) {
                inner.clear();
                if ((end = attempt(member, at, inner, false))) break;
            }
        } else {
            end = at;
            for (const Identity& member : symbol.members) {
                // Each member from where the one before it ended: no algorithm says it more simply.
                // cppcheck-suppress useStlAlgorithm
                if (!(end = attempt(member, *end, inner, false))) break;
            }
        }
        if (!end) return std::nullopt;
        if (symbol.name == "<null>" && !root) {
            std::ranges::move(inner, std::back_inserter(pieces));
        } else {
            std::string node = "[" + symbol.name;
            for (const std::string& piece : inner) node += " " + piece;
            pieces.push_back(node + "]");
        }
        return end;
    }

    // The terminal `name` at `at`, its word's text appended to `pieces`;
    // nothing when it does not match, the farthest failure noted.
    std::optional<std::size_t> match(const std::string& name, std::size_t at, std::vector<std::string>& pieces) {
        const std::vector<reference_word_type>& words = *words_;
        if (at < words.size() && words[at].terminal == name) {
            pieces.push_back(words[at].text.empty() ? words[at].terminal : words[at].text);
            return at + 1;
        }
        if (at > farthest_) {
            farthest_ = at;
            expected_.clear();
        }
        if (at == farthest_ && std::ranges::find(expected_, name) == expected_.end()) expected_.push_back(name);
        return std::nullopt;
    }

    const program_view_type<Identity>& view_;
    Identity start_;
    const std::vector<reference_word_type>* words_ = nullptr;
    std::size_t farthest_ = 0;
    std::vector<std::string> expected_;
};

}  // namespace test_support
