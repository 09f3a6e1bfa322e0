/*
 * Splits a line into words by the one-character terminals that a grammar reaches, passes words and
 * a start symbol to the engine, and holds the tree and the error texts. The tree is one array in
 * preorder: a node's extent counts itself and all below it, so no child links are kept. A node is
 * opened, what lies below it is added, and it is closed with the index that open() returned.
 * Columns count from 1; a syntax error with column 0 is at the end of the input.
 */
#include "grammar_forms/managed_form/managed_form-parse.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "managed_form/managed_form-parse-engine.hpp"

namespace managed_form::parse {

// Leaves the last element of the buffer unwritten. A message that is too long is cut so that the
// dots still fit: with room for 10 characters, one of 12 keeps its first 7.
grammar_error_type::grammar_error_type(std::string_view message) noexcept {
    constexpr std::string_view cut = "...";
    const std::size_t room = message_.size() - 1;
    if (message.size() <= room) {
        std::ranges::copy(message, message_.begin());
    } else {
        std::ranges::copy(message.substr(0, room - cut.size()), message_.begin());
        std::ranges::copy(cut, message_.begin() + static_cast<std::ptrdiff_t>(room - cut.size()));
    }
}

namespace {

// A count the tree keeps in 32 bits; past them, memory has run out long
// before in practice, and is reported so.
std::uint32_t narrow(std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    return static_cast<std::uint32_t>(count);
}

}  // namespace

std::uint32_t tree_type::add_label(std::string_view label) {
    labels_.emplace_back(label);
    return narrow(labels_.size() - 1);
}

std::size_t tree_type::open(std::uint32_t label) {
    nodes_.push_back({label, 0, 0, 1, false});
    // Called only for its throw; the returned count is not needed.
    narrow(nodes_.size());
    return nodes_.size() - 1;
}

void tree_type::add_word(std::uint32_t terminal, std::string_view text) {
    const std::uint32_t at = narrow(texts_.size());
    // Checks where the text would end before anything is added, which also keeps the cast of its
    // size below from losing bits.
    narrow(texts_.size() + text.size());
    nodes_.push_back({terminal, at, static_cast<std::uint32_t>(text.size()), 1, true});
    texts_.append(text);
}

// A node at index 2, closed when there are 6 nodes, gets extent 4: itself and the three after it.
void tree_type::close(std::size_t node) noexcept {
    nodes_[node].extent = static_cast<std::uint32_t>(nodes_.size() - node);
}

std::string tree_type::text() const {
    std::string line;
    std::vector<std::size_t> ends;  // where each open node's subtree ends
    for (std::size_t at = 0; at < nodes_.size(); ++at) {
        // Several subtrees can end at the same index, the innermost on top of the stack. Those
        // that reach the end of the array get their brackets after the loop.
        while (!ends.empty() && ends.back() == at) {
            line += ']';
            ends.pop_back();
        }
        if (at != 0) line += ' ';
        const record_type& node = nodes_[at];
        if (node.word) {
            line += node.text_size == 0 ? std::string_view(labels_[node.label])
                                        : std::string_view(texts_).substr(node.text_at, node.text_size);
        } else {
            line += '[';
            line += labels_[node.label];
            ends.push_back(at + node.extent);
        }
    }
    line.append(ends.size(), ']');
    return line;
}

std::string syntax_error_type::message() const {
    std::string line = "syntax error at ";
    if (column == 0) {
        line += "the end of the input";
    } else {
        line += "column " + std::to_string(column) + " (";
        line += text.empty() ? terminal : '"' + text + '"';
        line += ')';
    }
    line += ": expected ";
    if (expected.empty()) return line + "the end of the input";
    for (std::size_t at = 0; at < expected.size(); ++at) {
        // Three names read "a", "b" or "c".
        if (at != 0) line += at + 1 == expected.size() ? " or " : ", ";
        line += '"' + expected[at] + '"';
    }
    return line;
}

std::string lexical_error_type::message() const {
    // A character that would not show, or would move the line, as \xNN.
    constexpr char digits[] = "0123456789abcdef";
    // A plain char may be signed, and a negative one would index outside digits. Byte 0xe9 is
    // shown as \xe9.
    const auto code = static_cast<unsigned char>(character);
    const std::string shown = code >= 0x20 && code < 0x7f
                                  ? std::string(1, character)
                                  : std::string{'\\', 'x', digits[code >> 4U], digits[code & 0xfU]};
    return "lexical error at column " + std::to_string(column) + ": \"" + shown + "\" begins no word";
}

lexer_type::lexer_type(pointers::pointer_type start) {
    // Handles are marked when queued, so a rule that reaches itself is walked once and the loop
    // ends.
    std::unordered_set<pointers::pointer_type> seen{start};
    std::vector<pointers::pointer_type> todo{start};
    while (!todo.empty()) {
        const pointers::pointer_type handle = todo.back();
        todo.pop_back();
        const kind_type kind = detail::kind_of(handle);
        if (kind == kind_type::terminal) {
            const std::string name = pointers::constant_reference(handle).name();
            if (name.size() == 1) terminal_[static_cast<unsigned char>(name[0])] = true;
            continue;
        }
        const lists::list& members = detail::members_in_place(handle, kind);
        for (lists::position_type at = lists::first(members); lists::has_element(at); at = lists::next(at)) {
            if (seen.insert(lists::element(at)).second) todo.push_back(lists::element(at));
        }
    }
}

std::variant<std::vector<word_type>, lexical_error_type> lexer_type::words(std::string_view line) const {
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<word_type> found;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = 0; at < line.size();) {
        const char c = line[at];
        if (c == ' ' || c == '\t') {
            ++at;
        } else if (is_digit(c)) {
            const std::size_t from = at;
            while (at < line.size() && is_digit(line[at])) ++at;
            found.push_back({"integer", line.substr(from, at - from), from + 1});
        } else if (terminal_[static_cast<unsigned char>(c)]) {
            found.push_back({line.substr(at, 1), line.substr(at, 1), at + 1});
            ++at;
        } else {
            return lexical_error_type{at + 1, c};
        }
    }
    found.push_back({"EOF", {}, line.size() + 1});
    return found;
}

result_type parse(pointers::pointer_type start, std::span<const word_type> words) {
    detail::product_policy_type policy;
    return detail::engine_type<detail::product_policy_type>(start, words, policy).run();
}

}  // namespace managed_form::parse
