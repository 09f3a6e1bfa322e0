// The grammar of listing.hpp read back from its listing, and everything the
// tests derive from its shape: the structure each program must build (walked
// from the start rule, members by identity), what else it may make, the
// store's entries and the allocations of a run. The counts are worked out
// here alone, each with what it is made of, so that a failure says what a
// number stands for.
//
// Reading a listing: the first line is the label; each line after it is a
// rule, "Name := " and its image. A rule of one alternative is a sequence of
// its words. A selection has two alternatives, so a rule of k alternatives
// is built nested to the left, as the README shows: a selection of the
// first k - 1, named by their text ("T + E | T"), and the k-th; and so on
// down to the first two. An alternative of one word is that member itself;
// one of several words is a sequence named by its text. A word that names a
// rule is that rule; any other is a terminal. A member name holds no blank,
// and no terminal is "|".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/listing.hpp"

namespace test_support {

// The listing of the four-rule grammar whose whole tables the form tests
// keep beside what they derive: those tables hold while listing.hpp holds
// this listing.
inline constexpr std::string_view tabled_listing =
    "Grammar:\n"
    "L := E EOF\n"
    "E := T + E | T\n"
    "T := F * T | F\n"
    "F := ( E ) | integer\n";

enum class listed_kind_type { terminal, sequence, selection };

inline std::string_view kind_name(listed_kind_type kind) {
    switch (kind) {
        case listed_kind_type::terminal: return "terminal";
        case listed_kind_type::sequence: return "sequence";
        case listed_kind_type::selection: return "selection";
    }
    return "?";
}

// A symbol of the listing: a rule, a sequence named by an alternative's
// text, a selection named by the text of a rule's first alternatives, or a
// terminal.
struct listed_symbol_type {
    listed_kind_type kind;
    std::string_view name;
    std::size_t line;                  // the line that shows it first, counted from 1
    std::vector<std::size_t> members;  // indices into listed_grammar_type::symbols
    bool is_rule = false;
};

// The grammar a listing shows.
struct listed_grammar_type {
    std::vector<std::string_view> lines;  // without their line feeds
    std::vector<listed_symbol_type> symbols;

    // The rule or terminal of that name; null for none.
    const listed_symbol_type* named(std::string_view name) const {
        const auto found = std::ranges::find_if(symbols, [&](const listed_symbol_type& symbol) {
            return symbol.name == name && (symbol.is_rule || symbol.kind == listed_kind_type::terminal);
        });
        return found == symbols.end() ? nullptr : &*found;
    }

    // "rule E (line 3: E := T + E | T)", as a failure names a symbol.
    std::string describe(std::size_t index) const {
        const listed_symbol_type& symbol = symbols[index];
        const std::string what = symbol.is_rule ? "rule" : std::string(kind_name(symbol.kind));
        return what + " \"" + std::string(symbol.name) + "\" (listing line " + std::to_string(symbol.line) + ": " +
               std::string(lines[symbol.line - 1]) + ")";
    }

    std::size_t count(const std::function<bool(const listed_symbol_type&)>& which) const {
        return static_cast<std::size_t>(std::ranges::count_if(symbols, which));
    }
    std::size_t rules() const {
        return count([](const listed_symbol_type& symbol) { return symbol.is_rule; });
    }
    std::size_t terminals() const {
        return count([](const listed_symbol_type& symbol) { return symbol.kind == listed_kind_type::terminal; });
    }
    // The sequences named by an alternative's text.
    std::size_t named_sequences() const {
        return count([](const listed_symbol_type& symbol) {
            return !symbol.is_rule && symbol.kind == listed_kind_type::sequence;
        });
    }
    // The selections of a rule's first alternatives, named by their text.
    std::size_t named_selections() const {
        return count([](const listed_symbol_type& symbol) {
            return !symbol.is_rule && symbol.kind == listed_kind_type::selection;
        });
    }
    // Whether the symbol is a member of some rule or named composite.
    bool is_member(std::size_t index) const {
        return std::ranges::any_of(symbols, [&](const listed_symbol_type& symbol) {
            return std::ranges::find(symbol.members, index) != symbol.members.end();
        });
    }
    // The rules that are members: those the programs refer to before they
    // are built.
    std::size_t rules_used_as_members() const {
        std::size_t used = 0;
        for (std::size_t index = 0; index < symbols.size(); ++index) {
            if (symbols[index].is_rule && is_member(index)) ++used;
        }
        return used;
    }
};

namespace detail {
inline std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(text);
    return parts;
}

// The symbols named by the words of `text`, a line's image or an
// alternative of it; a word that names no rule is a terminal, added when
// first met.
inline std::vector<std::size_t> members_named(listed_grammar_type& grammar, std::string_view text, std::size_t line) {
    const std::vector<std::string_view> words = split(text, " ");
    std::vector<std::size_t> members;
    members.reserve(words.size());
    for (const std::string_view word : words) {
        if (const listed_symbol_type* known = grammar.named(word)) {
            members.push_back(static_cast<std::size_t>(known - grammar.symbols.data()));
        } else {
            grammar.symbols.push_back({listed_kind_type::terminal, word, line, {}, false});
            members.push_back(grammar.symbols.size() - 1);
        }
    }
    return members;
}
}  // namespace detail

// The grammar `listing` shows, in the order its lines show it: the rules
// first, then the named composites and terminals as they are met. A line
// after the label without " := " is not read: std::invalid_argument names it.
inline listed_grammar_type read_listing(std::string_view listing = expected_listing) {
    listed_grammar_type grammar;
    for (std::string_view line : lines_of(listing)) {
        if (line.ends_with('\n')) line.remove_suffix(1);
        grammar.lines.push_back(line);
    }
    constexpr std::string_view defines = " := ";
    constexpr std::string_view or_else = " | ";
    std::vector<std::string_view> images;
    for (std::size_t line = 2; line <= grammar.lines.size(); ++line) {
        const std::string_view text = grammar.lines[line - 1];
        const std::size_t at = text.find(defines);
        if (at == std::string_view::npos) {
            throw std::invalid_argument("listing line " + std::to_string(line) +
                                        " has no \" := \": " + std::string(text));
        }
        const std::string_view image = text.substr(at + defines.size());
        const std::size_t alternatives = detail::split(image, or_else).size();
        grammar.symbols.push_back({alternatives == 1 ? listed_kind_type::sequence : listed_kind_type::selection,
                                   text.substr(0, at),
                                   line,
                                   {},
                                   true});
        images.push_back(image);
    }
    for (std::size_t rule = 0; rule < images.size(); ++rule) {
        const std::size_t line = grammar.symbols[rule].line;
        if (grammar.symbols[rule].kind == listed_kind_type::sequence) {
            grammar.symbols[rule].members = detail::members_named(grammar, images[rule], line);
            continue;
        }
        const auto alternative_member = [&](std::string_view alternative) {
            std::vector<std::size_t> words = detail::members_named(grammar, alternative, line);
            if (words.size() == 1) return words.front();
            grammar.symbols.push_back({listed_kind_type::sequence, alternative, line, std::move(words), false});
            return grammar.symbols.size() - 1;
        };
        const std::vector<std::string_view> alternatives = detail::split(images[rule], or_else);
        std::vector<std::size_t> members{alternative_member(alternatives[0]), alternative_member(alternatives[1])};
        std::size_t text_size = alternatives[0].size() + or_else.size() + alternatives[1].size();
        for (std::size_t k = 2; k < alternatives.size(); ++k) {
            grammar.symbols.push_back(
                {listed_kind_type::selection, images[rule].substr(0, text_size), line, std::move(members), false});
            members = {grammar.symbols.size() - 1, alternative_member(alternatives[k])};
            text_size += or_else.size() + alternatives[k].size();
        }
        grammar.symbols[rule].members = std::move(members);
    }
    return grammar;
}

// What a test sees of one symbol that a program built.
template <class Identity>
struct seen_symbol_type {
    listed_kind_type kind = listed_kind_type::terminal;
    std::string name;
    std::vector<Identity> members;
};

// How a test sees a program's symbols: `inspect` gives a symbol's kind, name
// and members; `which` names the symbol itself ("entry 7", "symbol #3"), so
// that two symbols of one name never print alike.
template <class Identity>
struct program_view_type {
    std::function<seen_symbol_type<Identity>(Identity)> inspect;
    std::function<std::string(Identity)> which;
};

namespace detail {
// The rules and terminals of the listing that a walk has not bound.
template <class Identity>
std::vector<std::string> unreached(const listed_grammar_type& grammar, const std::map<std::size_t, Identity>& bound) {
    std::vector<std::string> faults;
    for (std::size_t index = 0; index < grammar.symbols.size(); ++index) {
        const listed_symbol_type& listed = grammar.symbols[index];
        if ((listed.is_rule || listed.kind == listed_kind_type::terminal) && !bound.contains(index)) {
            faults.push_back(grammar.describe(index) + " is not reached from the start rule");
        }
    }
    return faults;
}
}  // namespace detail

// Where the program's grammar, walked from its start rule `start`, differs
// from the listing's: each rule and terminal of the listing must be one
// symbol wherever it is a member, of the listed kind, name and members in
// order; each named sequence or selection one of that kind, name and
// members. Each fault names the symbol, its listing line, and the program's
// symbol by `which`. Nothing is looked at that the walk does not reach; as a
// mismatch stops the walk there, what it leaves unreached is a fault only
// when there is no other.
template <class Identity>
std::vector<std::string> structure_faults(const listed_grammar_type& grammar, Identity start,
                                          const program_view_type<Identity>& program) {
    std::vector<std::string> faults;
    std::map<std::size_t, Identity> bound;         // rule or terminal: the symbol met for it first
    std::map<std::size_t, std::string> met_where;  // and where
    const auto seen_text = [&](Identity identity, const seen_symbol_type<Identity>& seen) {
        return program.which(identity) + ", a " + std::string(kind_name(seen.kind)) + " named \"" + seen.name + "\"";
    };
    std::function<void(std::size_t, Identity, const std::string&)> visit;
    // Whether the symbol is of the listed kind and name; its members are
    // checked in turn.
    const auto check = [&](std::size_t listed_index, Identity identity, const std::string& where) {
        const listed_symbol_type& listed = grammar.symbols[listed_index];
        const seen_symbol_type<Identity> seen = program.inspect(identity);
        if (seen.kind != listed.kind || seen.name != listed.name) {
            faults.push_back(where + ": the listing has " + grammar.describe(listed_index) + ", the program " +
                             seen_text(identity, seen));
            return false;
        }
        for (std::size_t i = 0; i < std::max(listed.members.size(), seen.members.size()); ++i) {
            const std::string member = "member " + std::to_string(i + 1) + " of " + grammar.describe(listed_index);
            if (i >= seen.members.size()) {
                faults.push_back(member + ", " + grammar.describe(listed.members[i]) + ", is missing: the program's " +
                                 program.which(identity) + " has " + std::to_string(seen.members.size()) + " members");
            } else if (i >= listed.members.size()) {
                faults.push_back(member + ", the program's " +
                                 seen_text(seen.members[i], program.inspect(seen.members[i])) +
                                 ", is not in the listing");
            } else {
                visit(listed.members[i], seen.members[i], member);
            }
        }
        return true;
    };
    visit = [&](std::size_t listed_index, Identity identity, const std::string& where) {
        const listed_symbol_type& listed = grammar.symbols[listed_index];
        if (!listed.is_rule && listed.kind != listed_kind_type::terminal) {
            check(listed_index, identity, where);
            return;
        }
        if (const auto known = bound.find(listed_index); known != bound.end()) {
            if (!(known->second == identity)) {
                faults.push_back(where + ": the program has " + seen_text(identity, program.inspect(identity)) +
                                 ", but " + grammar.describe(listed_index) + " is " + program.which(known->second) +
                                 ", met first as " + met_where[listed_index]);
            }
            return;
        }
        // Bound before its members are checked, which may lead back to it; a
        // symbol of another kind or name is not the listed one after all.
        bound.emplace(listed_index, identity);
        met_where.emplace(listed_index, where);
        if (!check(listed_index, identity, where)) {
            bound.erase(listed_index);
            met_where.erase(listed_index);
        }
    };
    visit(0, start, "the start rule");
    return faults.empty() ? detail::unreached(grammar, bound) : faults;
}

// What the program made among `symbols` that the walk from its start rule
// `start` does not reach: each is either what infix + made for a rule
// before its copy went into the rule's placeholder, of the same kind, name
// and members as a rule reached (in `copies`, with that rule), or a fault
// naming it.
template <class Identity>
struct left_behind_type {
    std::vector<std::pair<Identity, Identity>> copies;  // the symbol left behind, and the rule it holds the same as
    std::vector<std::string> faults;
};

template <class Identity>
left_behind_type<Identity> symbols_left_behind(const listed_grammar_type& grammar, Identity start,
                                               const program_view_type<Identity>& program,
                                               const std::vector<Identity>& symbols) {
    std::vector<Identity> reached{start};
    for (std::size_t i = 0; i < reached.size(); ++i) {
        for (const Identity& member : program.inspect(reached[i]).members) {
            if (std::ranges::find(reached, member) == reached.end()) reached.push_back(member);
        }
    }
    const auto same = [](const seen_symbol_type<Identity>& a, const seen_symbol_type<Identity>& b) {
        return a.kind == b.kind && a.name == b.name && a.members == b.members;
    };
    left_behind_type<Identity> left;
    for (const Identity& symbol : symbols) {
        if (std::ranges::find(reached, symbol) != reached.end()) continue;
        const seen_symbol_type<Identity> seen = program.inspect(symbol);
        const auto rule = std::ranges::find_if(reached, [&](const Identity& candidate) {
            const seen_symbol_type<Identity> reached_seen = program.inspect(candidate);
            const listed_symbol_type* listed = grammar.named(reached_seen.name);
            return listed != nullptr && listed->is_rule && same(reached_seen, seen);
        });
        if (rule != reached.end()) {
            left.copies.emplace_back(symbol, *rule);
            continue;
        }
        std::string fault = program.which(symbol) + ", a " + std::string(kind_name(seen.kind)) + " named \"" +
                            seen.name + "\", is not reached from the start rule \"" +
                            std::string(grammar.symbols.front().name) + "\"";
        if (seen.kind != listed_kind_type::terminal) fault += ", nor is it a rule copied into a placeholder";
        left.faults.push_back(std::move(fault));
    }
    return left;
}

// A count and what it is made of: "72 = 32 for ... + 17 for ...".
class count_type {
public:
    std::int64_t value() const { return value_; }
    std::string made_of() const { return std::to_string(value_) + " = " + (parts_.empty() ? "nothing" : parts_); }

    count_type& add(std::int64_t count, std::string_view what) {
        if (!parts_.empty()) parts_ += " + ";
        parts_ += std::to_string(count) + " for " + std::string(what);
        value_ += count;
        return *this;
    }
    count_type& add(const count_type& other) {
        if (!parts_.empty() && !other.parts_.empty()) parts_ += " + ";
        parts_ += other.parts_;
        value_ += other.value_;
        return *this;
    }

private:
    std::int64_t value_ = 0;
    std::string parts_;
};

namespace detail {
inline bool is_long(std::string_view text) { return text.size() > std::string().capacity(); }

// The allocations of rendering members named `names` between separators, as
// both forms render a composite: each name copied out of its symbol, and
// appended to a text that grows as this standard library grows it.
inline std::int64_t image_allocations(const std::vector<std::string_view>& names, std::string_view separator) {
    std::int64_t allocations = 0;
    std::string text;
    const auto append = [&](std::string_view part) {
        const std::size_t capacity = text.capacity();
        text += part;
        if (text.capacity() != capacity) ++allocations;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (is_long(names[i])) ++allocations;
        append(names[i]);
        if (i + 1 < names.size()) append(separator);
    }
    return allocations;
}

inline std::int64_t members_of_rules(const listed_grammar_type& grammar, bool with_named_composites = false) {
    std::int64_t members = 0;
    for (const listed_symbol_type& symbol : grammar.symbols) {
        if (symbol.is_rule || (with_named_composites && symbol.kind != listed_kind_type::terminal)) {
            // A plain loop says it more simply than std::accumulate would.
            // cppcheck-suppress useStlAlgorithm
            members += static_cast<std::int64_t>(symbol.members.size());
        }
    }
    return members;
}

inline std::int64_t long_names(const listed_grammar_type& grammar,
                               const std::function<bool(const listed_symbol_type&)>& which) {
    return static_cast<std::int64_t>(std::ranges::count_if(
        grammar.symbols, [&](const listed_symbol_type& symbol) { return which(symbol) && is_long(symbol.name); }));
}
}  // namespace detail

// The store of managed_form-run once it has written its listing: an entry
// for each terminal, a placeholder for each rule that is a member, an entry
// for each named sequence and named selection, and one for each rule as
// composed and named. The counts here expect one placeholder for every rule
// used as a member, made before any rule is composed, as both programs make
// them (raw_form an empty rule symbol), and in managed_form-run none for a
// rule that is no member.
inline count_type store_entries(const listed_grammar_type& grammar) {
    count_type entries;
    entries.add(static_cast<std::int64_t>(grammar.terminals()), "terminals");
    entries.add(static_cast<std::int64_t>(grammar.rules_used_as_members()),
                "placeholders of the rules used as members");
    entries.add(static_cast<std::int64_t>(grammar.named_sequences()), "sequences named by an alternative");
    if (const std::size_t selections = grammar.named_selections())
        entries.add(static_cast<std::int64_t>(selections), "selections named by their alternatives");
    entries.add(static_cast<std::int64_t>(grammar.rules()), "rules");
    return entries;
}

// What writing the listing allocates in either form, once the grammar is
// built: each member name too long for a short string, copied out as a
// rule's image is rendered; each time an image outgrows its string; and the
// one line that grammar_forms::runtime::put_line reserves for each line too long for a
// short string.
inline count_type listing_allocations(const listed_grammar_type& grammar) {
    std::int64_t names = 0;
    std::int64_t growth = 0;
    for (const listed_symbol_type& rule : grammar.symbols) {
        if (!rule.is_rule) continue;
        std::vector<std::string_view> member_names;
        member_names.reserve(rule.members.size());
        // A plain loop says it more simply than std::transform would.
        // cppcheck-suppress useStlAlgorithm
        for (const std::size_t member : rule.members) member_names.push_back(grammar.symbols[member].name);
        const std::int64_t rendering =
            detail::image_allocations(member_names, rule.kind == listed_kind_type::sequence ? " " : " | ");
        const std::int64_t copied = std::ranges::count_if(member_names, detail::is_long);
        names += copied;
        growth += rendering - copied;
    }
    const std::int64_t lines = std::ranges::count_if(
        grammar.lines, [](std::string_view line) { return detail::is_long(std::string(line) + "\n"); });
    count_type allocations;
    allocations.add(lines, "lines too long for a short string");
    if (names != 0) allocations.add(names, "member names too long for a short string, rendered");
    if (growth != 0) allocations.add(growth, "images outgrowing their string");
    return allocations;
}

namespace detail {
inline std::int64_t most_members_of_a_rule(const listed_grammar_type& grammar) {
    std::int64_t most = 0;
    for (const listed_symbol_type& symbol : grammar.symbols)
        if (symbol.is_rule) most = std::max(most, static_cast<std::int64_t>(symbol.members.size()));
    return most;
}
}  // namespace detail

// The copies of the rules that managed_form-run fetches to write its listing:
// each symbol, and its name where too long for a short string. Their member
// nodes are blocks of the pool, counted with its chunks; where each chunk
// holds one block (`nodes_allocated`), those of the copy with the most
// members, as each copy gives its blocks back before the next is made.
inline count_type listing_copies(const listed_grammar_type& grammar, bool nodes_allocated) {
    count_type copies;
    copies.add(static_cast<std::int64_t>(grammar.rules()), "rules fetched");
    if (nodes_allocated)
        copies.add(1 + detail::most_members_of_a_rule(grammar), "the list and member nodes of one copy at a time");
    if (const std::int64_t names = detail::long_names(grammar, [](const listed_symbol_type& s) { return s.is_rule; }))
        copies.add(names, "their long names");
    return copies;
}

// What the C++ run-time allocates in every run: libstdc++'s reserve for
// exceptions (libc++abi's is static).
inline count_type run_time_allocations() {
    count_type allocations;
#ifndef _LIBCPP_VERSION
    allocations.add(1, "the C++ run-time's reserve for exceptions");
#endif
    return allocations;
}

// A normal run of raw_form-run: its symbols, texts and nodes fit in the
// first chunk that its free store takes from the heap, and the listing
// allocates the rest.
inline count_type raw_form_run_allocations(const listed_grammar_type& grammar) {
    count_type allocations = run_time_allocations();
    allocations.add(1, "the free store's first chunk");
    allocations.add(listing_allocations(grammar));
    return allocations;
}

// The blocks of managed_form's pool (node_pool) in one chunk of its own
// size: a chunk of 4 KiB in blocks of 32 bytes, on 64 bits and on 32, its
// first block its link.
constexpr std::int64_t managed_form_blocks_per_chunk = 4096 / 32 - 1;

namespace detail {
// The pool's blocks that managed_form-run holds once it has built its
// grammar: an entry for each stored symbol, and the list and member nodes of
// each stored composite and of each copy that ties a placeholder.
inline std::int64_t managed_form_building_blocks(const listed_grammar_type& grammar) {
    std::int64_t blocks = store_entries(grammar).value() + members_of_rules(grammar, true);
    blocks += std::ranges::count_if(grammar.symbols, [](const listed_symbol_type& symbol) {
        return symbol.kind != listed_kind_type::terminal && !symbol.members.empty();
    });
    for (std::size_t index = 0; index < grammar.symbols.size(); ++index) {
        const listed_symbol_type& rule = grammar.symbols[index];
        if (rule.is_rule && grammar.is_member(index) && !rule.members.empty())
            blocks += 1 + static_cast<std::int64_t>(rule.members.size());
    }
    return blocks;
}

// The chunks a pool that starts empty takes for `blocks` held at once.
inline std::int64_t chunks_for(std::int64_t blocks, std::int64_t blocks_per_chunk) {
    return (blocks + blocks_per_chunk - 1) / blocks_per_chunk;
}
}  // namespace detail

// What managed_form-run allocates before its listing, its pool's chunks
// holding `blocks_per_chunk` blocks each: each symbol of the store, each
// long name, the long names of the copies that tie the placeholders (each
// copied into its placeholder's own selection, so no symbol), and the
// pool's chunks for its entries and member nodes (with one-block chunks,
// each block an allocation of its own).
// `later_blocks` more blocks are held at once afterwards, by the chunks
// taken now.
inline count_type managed_form_building_allocations(const listed_grammar_type& grammar, std::int64_t blocks_per_chunk,
                                                    std::int64_t later_blocks = 0) {
    count_type allocations;
    allocations.add(store_entries(grammar).value(), "the store's symbols");
    if (const std::int64_t names = detail::long_names(grammar, [](const listed_symbol_type&) { return true; }))
        allocations.add(names, "long names of stored symbols");
    std::int64_t tying = 0;
    for (std::size_t index = 0; index < grammar.symbols.size(); ++index) {
        const listed_symbol_type& rule = grammar.symbols[index];
        if (!rule.is_rule || !grammar.is_member(index)) continue;
        // A placeholder is a selection: a rule of another kind is a new symbol.
        if (rule.kind != listed_kind_type::selection) ++tying;
        if (detail::is_long(rule.name)) ++tying;
    }
    if (tying != 0)
        allocations.add(tying, "the copies that tie the placeholders: long names, and symbols of another kind");
    const std::int64_t blocks = detail::managed_form_building_blocks(grammar);
    if (blocks_per_chunk == 1) {
        allocations.add(store_entries(grammar).value(), "the store's entries");
        allocations.add(blocks - store_entries(grammar).value(),
                        "the lists and member nodes of the stored composites and ties");
    } else {
        allocations.add(detail::chunks_for(blocks + later_blocks, blocks_per_chunk),
                        "the pool's chunks for the store's entries and member nodes");
    }
    return allocations;
}

// A normal run of managed_form-run. The pool's chunks also hold the member
// nodes of the copies fetched for the listing, one copy at a time.
inline count_type managed_form_run_allocations(const listed_grammar_type& grammar) {
    count_type allocations = run_time_allocations();
    allocations.add(managed_form_building_allocations(grammar, managed_form_blocks_per_chunk,
                                                      1 + detail::most_members_of_a_rule(grammar)));
    allocations.add(listing_copies(grammar, false));
    allocations.add(listing_allocations(grammar));
    return allocations;
}

}  // namespace test_support
