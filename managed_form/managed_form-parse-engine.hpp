// The parse of managed_form-parse.hpp, as a template over what it reports of
// itself: managed_form-parse.cpp instantiates it with product_policy_type, which
// keeps the memo and counts nothing; the testing library with a policy that
// counts the symbol visits and the memo's bytes, and can turn the memo off.
//
// The parse works in two passes over the grammar, both on stacks of their
// own. The first finds where each symbol asked for ends, keeping in the memo
// the end (or the failure) of every composite asked for at a position: only
// a composite can be asked for again at the same position and cost more
// than a step (a terminal is one comparison). The second follows the first's
// choices from the start symbol to build the tree, reading each end from the
// memo. The memo is a dense table, one 32-bit entry per composite and
// position; a composite's number is found from its identity through the
// hash of its handle, the grammar's symbols numbered once before the parse.
// Every symbol is read in place in the store, never copied; only the names
// are copied, once each, into the table of symbols.
//
// Not a public header: only those two sources include it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-parse.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-readers.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/failure.hpp"

namespace managed_form::parse::detail {

// The product's policy: the memo on, nothing counted.
struct product_policy_type {
    [[nodiscard]] static constexpr bool memo() noexcept { return true; }
    static constexpr void visit() noexcept {}
    static constexpr void memo_bytes(std::size_t) noexcept {}
};

// The form's readers of a symbol's kind and members, in one place. The
// members are read in place: valid while the entry is not replaced.
[[nodiscard]] inline kind_type kind_of(pointers::pointer_type handle) { return readers::kind(handle); }
// NOLINTBEGIN(cppcoreguidelines-pro-type-static-cast-downcast): `kind` is the symbol's, read by kind_of()
[[nodiscard]] inline const lists::list& members_in_place(pointers::pointer_type handle, kind_type kind) {
    const token_type& symbol = pointers::constant_reference(handle);
    if (kind == kind_type::selection) return static_cast<const selection::token_type&>(symbol).list();
    return static_cast<const sequence::token_type&>(symbol).list();
}
// NOLINTEND(cppcoreguidelines-pro-type-static-cast-downcast)

// The grammar's symbols numbered by identity: open addressing over the
// key's std::hash, mixed, in a power of two of slots at most half full. The
// default key (a null reference, an empty handle) marks a free slot: no
// symbol has it.
template <class Key>
class identity_index_type {
public:
    // The number of `key`, which must be in the index.
    [[nodiscard]] std::uint32_t find(const Key& key) const noexcept {
        std::size_t at = slot_of(key);
        while (!(slots_[at].key == key)) at = (at + 1) & (slots_.size() - 1);
        return slots_[at].number;
    }

    // The number of `key`, given `number` if it had none, and whether it was
    // new.
    std::pair<std::uint32_t, bool> try_emplace(const Key& key, std::uint32_t number) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        std::size_t at = slot_of(key);
        while (!(slots_[at].key == Key())) {
            if (slots_[at].key == key) return {slots_[at].number, false};
            at = (at + 1) & (slots_.size() - 1);
        }
        slots_[at] = {key, number};
        ++count_;
        return {number, true};
    }

private:
    struct slot_type {
        Key key;
        std::uint32_t number = 0;
    };

    [[nodiscard]] std::size_t slot_of(const Key& key) const noexcept {
        const std::uint64_t mixed = static_cast<std::uint64_t>(std::hash<Key>()(key)) * 0x9e3779b97f4a7c15U;
        return static_cast<std::size_t>(mixed >> 32) & (slots_.size() - 1);
    }

    void grow() {
        std::vector<slot_type> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        count_ = 0;
        for (const slot_type& slot : old) {
            if (!(slot.key == Key())) (void)try_emplace(slot.key, slot.number);
        }
    }

    std::vector<slot_type> slots_;
    std::size_t count_ = 0;
};

template <class Policy>
class engine_type {
public:
    engine_type(pointers::pointer_type start, std::span<const word_type> words, Policy& policy)
        : words_(words), policy_(policy) {
        number_symbols(start);
        refuse_left_recursion();
        if (words.size() > limit) grammar_forms::runtime::raise(input_size_error_type());
        if (policy_.memo()) {
            memo_.assign((words.size() + 1) * composites_, 0);
            policy_.memo_bytes(memo_.size() * sizeof(std::uint32_t));
        }
    }

    [[nodiscard]] result_type run() {
        const std::uint32_t end = solve(0, 0);
        if (end == words_.size()) return build();
        return error(end);
    }

private:
    static constexpr std::uint32_t failed = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint32_t unknown = failed - 1;
    static constexpr std::size_t limit = unknown - 1;
    static constexpr std::uint32_t none = failed;

    struct symbol_type {
        pointers::pointer_type token;
        kind_type kind = kind_type::terminal;
        std::string name;  // a terminal's name, matched against the words; a composite's label
        bool named = false;
        std::uint32_t composite = none;  // its number in the memo; none for a terminal
        std::uint32_t referrer = none;   // the symbol that reached it first; none for the start
        std::uint32_t member = 0;        // which of the referrer's members it is, from 1
        std::uint32_t label = none;      // its label in the tree, once it has one
        std::uint32_t first_edge = 0;    // into edges_: the members it asks for at its own position
        std::uint32_t edge_count = 0;
    };

    // The number that number_symbols() gave `token`.
    [[nodiscard]] std::uint32_t index_of(pointers::pointer_type token) const noexcept { return index_.find(token); }

    // Numbers every symbol reachable from `start`, refusing a composite
    // without members; and notes, for each composite, the members it asks
    // for at its own position (a sequence its first, a selection all).
    void number_symbols(pointers::pointer_type start) {
        std::vector<std::uint32_t> todo;
        see(start, none, 0, todo);
        std::vector<std::uint32_t> members;
        while (!todo.empty()) {
            const std::uint32_t at = todo.back();
            todo.pop_back();
            members.clear();
            std::uint32_t count = 0;
            const lists::list& list = members_in_place(symbols_[at].token, symbols_[at].kind);
            for (lists::position_type cursor = lists::first(list); lists::has_element(cursor);
                 cursor = lists::next(cursor)) {
                members.push_back(see(lists::element(cursor), at, ++count, todo));
            }
            symbol_type& symbol = symbols_[at];
            symbol.first_edge = static_cast<std::uint32_t>(edges_.size());
            const std::size_t asked = symbol.kind == kind_type::sequence ? 1 : members.size();
            edges_.insert(edges_.end(), members.begin(), members.begin() + static_cast<std::ptrdiff_t>(asked));
            symbol.edge_count = static_cast<std::uint32_t>(asked);
        }
    }

    std::uint32_t see(pointers::pointer_type token, std::uint32_t referrer, std::uint32_t member,
                      std::vector<std::uint32_t>& todo) {
        const kind_type kind = kind_of(token);  // no_element_error_type for an empty handle
        const auto [number, fresh] = index_.try_emplace(token, static_cast<std::uint32_t>(symbols_.size()));
        if (!fresh) return number;
        std::string name = pointers::constant_reference(token).name();
        const bool named = name != "<null>";
        symbols_.push_back({token, kind, std::move(name), named, kind == kind_type::terminal ? none : composites_++,
                            referrer, member});
        if (kind != kind_type::terminal) {
            if (members_in_place(token, kind).empty()) {
                grammar_forms::runtime::raise(empty_rule_error_type("composite without members: " + describe(number)));
            }
            todo.push_back(number);
        }
        return number;
    }

    // `"F"` for a named symbol; `member 2 of "F"` for one without a name.
    [[nodiscard]] std::string describe(std::uint32_t at) const {
        std::string text;
        while (!symbols_[at].named && symbols_[at].referrer != none) {
            text += "member " + std::to_string(symbols_[at].member) + " of ";
            at = symbols_[at].referrer;
        }
        if (!symbols_[at].named) return text + "the start symbol";
        return text + '"' + std::string(symbols_[at].name) + '"';
    }

    // A walk of the members each composite asks for at its own position: a
    // cycle among them is a rule that reaches itself without taking a word.
    void refuse_left_recursion() const {
        enum class mark_type : unsigned char { unseen, on_path, done };
        std::vector<mark_type> marks(symbols_.size(), mark_type::unseen);
        struct step_type {
            std::uint32_t symbol, next_edge;
        };
        std::vector<step_type> path;
        for (std::uint32_t root = 0; root < symbols_.size(); ++root) {
            if (marks[root] != mark_type::unseen) continue;
            marks[root] = mark_type::on_path;
            path.push_back({root, 0});
            while (!path.empty()) {
                step_type& step = path.back();
                const symbol_type& symbol = symbols_[step.symbol];
                if (step.next_edge == symbol.edge_count) {
                    marks[step.symbol] = mark_type::done;
                    path.pop_back();
                    continue;
                }
                const std::uint32_t next = edges_[symbol.first_edge + step.next_edge++];
                if (marks[next] == mark_type::on_path) refuse_cycle(path, next);
                if (marks[next] == mark_type::unseen) {
                    marks[next] = mark_type::on_path;
                    path.push_back({next, 0});
                }
            }
        }
    }

    template <class Path>
    [[noreturn]] void refuse_cycle(const Path& path, std::uint32_t back_to) const {
        std::string text = "rule reaches itself without taking a word: ";
        bool in_cycle = false;
        for (const auto& step : path) {
            in_cycle = in_cycle || step.symbol == back_to;
            if (in_cycle) text += describe(step.symbol) + " -> ";
        }
        grammar_forms::runtime::raise(left_recursion_error_type(text + describe(back_to)));
    }

    [[nodiscard]] std::uint32_t recall(std::uint32_t composite, std::uint32_t at) const noexcept {
        if (!policy_.memo()) return unknown;
        const std::uint32_t kept = memo_[static_cast<std::size_t>(at) * composites_ + composite];
        return kept == 0 ? unknown : kept == 1 ? failed : kept - 2;
    }

    void remember(std::uint32_t composite, std::uint32_t at, std::uint32_t end) noexcept {
        if (!policy_.memo()) return;
        memo_[static_cast<std::size_t>(at) * composites_ + composite] = end == failed ? 1 : end + 2;
    }

    // The terminal `symbol` at `at`: the position after the word it takes, or
    // failed, noting the farthest failure and what was tried there.
    [[nodiscard]] std::uint32_t match(std::uint32_t symbol, std::uint32_t at) {
        const std::string_view name = symbols_[symbol].name;
        if (at < words_.size() && words_[at].terminal == name) return at + 1;
        if (at > farthest_) {
            farthest_ = at;
            expected_.clear();
        }
        if (at == farthest_ && std::ranges::find(expected_, name) == expected_.end()) expected_.push_back(name);
        return failed;
    }

    // Where `symbol` asked for at `at` ends, or failed.
    [[nodiscard]] std::uint32_t solve(std::uint32_t symbol, std::uint32_t at) {
        policy_.visit();
        const symbol_type& asked = symbols_[symbol];
        if (asked.kind == kind_type::terminal) return match(symbol, at);
        if (const std::uint32_t kept = recall(asked.composite, at); kept != unknown) return kept;
        const std::size_t base = stack_.size();
        stack_.push_back({lists::first(members_in_place(asked.token, asked.kind)), symbol, at, at});
        for (;;) {
            const frame_type& frame = stack_.back();
            const std::uint32_t member = index_of(lists::element(frame.cursor));
            const std::uint32_t from = symbols_[frame.symbol].kind == kind_type::selection ? frame.start : frame.at;
            policy_.visit();
            const symbol_type& next = symbols_[member];
            const bool terminal = next.kind == kind_type::terminal;
            std::uint32_t end = terminal ? match(member, from) : recall(next.composite, from);
            if (!terminal && end == unknown) {
                stack_.push_back({lists::first(members_in_place(next.token, next.kind)), member, from, from});
                continue;
            }
            if (hand_on(end, base)) return end;
        }
    }

    // Hands `end` to the frames above `base`: each frame it completes ends
    // there too, and is closed; true once the frame at `base` is.
    bool hand_on(std::uint32_t end, std::size_t base) {
        for (;;) {
            frame_type& taker = stack_.back();
            bool complete = true;
            if (symbols_[taker.symbol].kind == kind_type::selection) {
                if (end == failed) complete = !lists::has_element(taker.cursor = lists::next(taker.cursor));
            } else if (end != failed) {
                taker.at = end;
                complete = !lists::has_element(taker.cursor = lists::next(taker.cursor));
            }
            if (!complete) return false;
            remember(symbols_[taker.symbol].composite, taker.start, end);
            stack_.pop_back();
            if (stack_.size() == base) return true;
        }
    }

    [[nodiscard]] std::uint32_t label_of(std::uint32_t symbol, tree_type& tree) {
        symbol_type& labelled = symbols_[symbol];
        if (labelled.label == none) labelled.label = tree.add_label(labelled.name);
        return labelled.label;
    }

    // The tree of the parse that took every word, along the first pass's
    // choices.
    [[nodiscard]] tree_type build() {
        tree_type tree;
        struct step_type {
            lists::position_type cursor;  // the member to take next; none when done
            std::uint32_t symbol = 0, at = 0;
            std::size_t node = none;  // none for a composite without a name
        };
        std::vector<step_type> steps;
        const auto enter = [&](std::uint32_t symbol, std::uint32_t at, bool root) {
            const symbol_type& entered = symbols_[symbol];
            if (entered.kind == kind_type::terminal) {
                tree.add_word(label_of(symbol, tree), words_[at].text);
                return;
            }
            const std::size_t node = entered.named || root ? tree.open(label_of(symbol, tree)) : none;
            steps.push_back({lists::first(members_in_place(entered.token, entered.kind)), symbol, at, node});
        };
        enter(0, 0, true);
        while (!steps.empty()) {
            step_type& step = steps.back();
            if (!lists::has_element(step.cursor)) {
                if (step.node != none) tree.close(step.node);
                steps.pop_back();
                continue;
            }
            const std::uint32_t from = step.at;
            std::uint32_t member = index_of(lists::element(step.cursor));
            if (symbols_[step.symbol].kind == kind_type::selection) {
                while (solve(member, from) == failed) {
                    step.cursor = lists::next(step.cursor);
                    member = index_of(lists::element(step.cursor));
                }
                step.cursor = {};
            } else {
                step.at = solve(member, from);
                step.cursor = lists::next(step.cursor);
            }
            enter(member, from, false);
        }
        return tree;
    }

    [[nodiscard]] syntax_error_type error(std::uint32_t end) const {
        std::size_t position = farthest_;
        bool expected_there = true;
        if (end != failed && end >= farthest_) {
            expected_there = end == farthest_;
            position = end;
        }
        syntax_error_type error{position, 0, {}, {}, {}};
        if (position < words_.size()) {
            error.column = words_[position].column;
            error.text = words_[position].text;
            error.terminal = words_[position].terminal;
        }
        if (expected_there) error.expected.assign(expected_.begin(), expected_.end());
        return error;
    }

    struct frame_type {
        lists::position_type cursor;  // the member asked for now
        std::uint32_t symbol = 0;
        std::uint32_t start = 0;  // where the symbol was asked for
        std::uint32_t at = 0;     // a sequence's: where its member starts
    };

    std::span<const word_type> words_;
    Policy& policy_;
    identity_index_type<pointers::pointer_type> index_;
    std::vector<symbol_type> symbols_;  // the start symbol first
    std::vector<std::uint32_t> edges_;
    std::uint32_t composites_ = 0;
    std::vector<std::uint32_t> memo_;  // per position, per composite: 0 unknown, 1 failed, else end + 2
    std::vector<frame_type> stack_;
    std::uint32_t farthest_ = 0;
    std::vector<std::string_view> expected_;  // at farthest_, in the order first tried
};

}  // namespace managed_form::parse::detail
