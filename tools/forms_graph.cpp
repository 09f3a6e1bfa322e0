// forms_graph: the grammar as each program builds it, drawn in Graphviz DOT.
//
//   forms_graph raw        every symbol, name text and chain node of
//                          raw_form reachable from the start rule, and the
//                          references between them
//   forms_graph managed    every entry of managed_form's store, with the
//                          handles inside each composite, and each
//                          placeholder beside the entry copied into it
//   forms_graph raw|managed steps
//                          the names of the steps build_grammar() takes;
//                          a name that writes a number is refused, as a
//                          description that does
//   forms_graph raw|managed descriptions
//                          each step's description, its placeholders
//                          filled from the grammar after the step
//   forms_graph raw|managed step k
//                          the structure after the first k steps: every
//                          field of grammar_type and what it reaches
//
// The grammar is built by the programs' own build_grammar(); the tool only
// reads what it built, walking from the start rule (raw) or through the
// whole store (managed), so a rule or terminal added to the grammar is drawn
// as it is. Each picture has a legend of its node shapes and edge styles.
// The output names no address, so it is the same from run to run.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-readers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form-readers.hpp"
#include "grammar_forms/raw_form/raw_form-run.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "managed_form/managed_form-run-grammar.hpp"
#include "raw_form/raw_form-run-grammar.hpp"
#include "testing/managed_form-testing.hpp"

namespace {

// A text as a DOT string: quotes and backslashes escaped, line feeds as \n,
// or as \l where every line is to be left-aligned.
std::string quoted(std::string_view text, bool left_aligned = false) {
    const std::string_view line_end = left_aligned ? "\\l" : "\\n";
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += line_end;
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    if (left_aligned) out += line_end;  // a \l ends the line it aligns
    return out + "\"";
}

// The index of `item` in `seen`, which gets it when it is new.
template <class Item>
std::size_t number_of(std::vector<Item>& seen, const Item& item) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] == item) return i;
    }
    seen.push_back(item);
    return seen.size() - 1;
}

// What the pictures share: the fonts, and the title above the picture.
std::string graph_head(std::string_view name, std::string_view title) {
    return "digraph " + std::string(name) +
           " {\n  labelloc=t;\n  fontname=\"sans-serif\";\n  fontsize=16;\n  label=" + std::string(title) +
           ";\n  node [fontname=\"monospace\", fontsize=12];\n  edge [fontname=\"sans-serif\", fontsize=10];\n";
}

// Where the walk starts, pointing at `target`.
std::string start_lines(const std::string& target) {
    return "  start [shape=plaintext, label=\"grammar.l\\n(start rule)\"];\n  start -> " + target + ";\n";
}

// One line of a legend: a sample node drawn with `attributes`, or a sample
// edge between two points, and what it stands for.
struct legend_line_type {
    bool edge;
    std::string_view attributes;
    std::string_view meaning;
};

// Appends each of `parts` to `out` in turn.
template <class... Parts>
void append(std::string& out, const Parts&... parts) {
    (out += ... += parts);
}

// The legend as a cluster of its own: one line per sample, top to bottom,
// each sample with its meaning on its right.
std::string legend(std::span<const legend_line_type> lines) {
    std::string out =
        "  subgraph cluster_legend {\n    label=\"legend\";\n    color=gray;\n"
        "    node [fontname=\"sans-serif\", fontsize=11];\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const legend_line_type& line = lines[i];
        const std::string sample = "legend" + std::to_string(i);
        const std::string head = sample + "_head";  // where a sample edge ends
        const std::string meaning = sample + "_meaning";
        out += "    { rank=same; ";
        if (line.edge) {
            append(out, sample, " [shape=point, width=0.05]; ", head, " [shape=point, width=0.05]; ");
        } else {
            append(out, sample, " [", line.attributes, "]; ");
        }
        append(out, meaning, " [shape=plaintext, label=", quoted(line.meaning, true), "]; }\n");
        if (line.edge) {
            append(out, "    ", sample, " -> ", head, " [minlen=3, ", line.attributes, "];\n");
            append(out, "    ", head, " -> ", meaning, " [style=invis];\n");
        } else {
            append(out, "    ", sample, " -> ", meaning, " [style=invis];\n");
        }
        if (i > 0) append(out, "    legend", std::to_string(i - 1), " -> ", sample, " [style=invis];\n");
    }
    return out + "  }\n";
}

namespace raw {

using raw_form::token_access_type;
namespace lists = raw_form::lists;

constexpr legend_line_type legend_lines[] = {
    {false, R"(shape=plaintext, fontname="monospace", label="grammar.l")",
     "where the walk starts:\nthe start rule's reference"},
    {false, R"(shape=box, fontname="monospace", label="kind\nname")",
     "a symbol in the free store:\nterminal, selection or sequence"},
    {false, R"(shape=note, fontname="monospace", label="name")", "a name text; symbols with\none name share it"},
    {false, R"(shape=circle, label="", width=0.15)", "a node of a chain"},
    {true, R"(label="first, next")", "a symbol's chain: its first node,\nthen each next one"},
    {true, R"(color=blue, label="item")", "the member symbol\na chain node refers to"},
    {true, R"(style=dotted, label="name")", "a symbol's reference\nto its name text"},
};

// What a kind is called in the picture.
std::string kind_name(raw_form::kind_type kind) {
    switch (kind) {
        case raw_form::kind_type::selection: return "selection";
        case raw_form::kind_type::sequence: return "sequence";
        case raw_form::kind_type::terminal: break;
    }
    return "terminal";
}

void draw() {
    const raw_form::run::grammar_type g = raw_form::run::build_grammar();

    std::vector<token_access_type> symbols{g.l};
    std::vector<const char*> texts;  // by where their characters are
    std::vector<lists::cursor_type> nodes;
    std::string body;

    // Walks every symbol reachable from the start rule; the list grows as it goes.
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        const raw_form::token_type& symbol = *symbols[s];
        const raw_form::kind_type kind = raw_form::readers::kind(symbol);
        body +=
            "  s" + std::to_string(s) + " [shape=box, label=" + quoted(kind_name(kind) + "\n" + symbol.name()) + "];\n";
        if (const raw_form::text_access_type text = symbol.name_text(); !text.is_null()) {
            const std::size_t seen_before = texts.size();
            const std::size_t t = number_of(texts, (*text).data());
            if (t == seen_before) body += "  x" + std::to_string(t) + " [shape=note, label=" + quoted(*text) + "];\n";
            body += "  s" + std::to_string(s) + " -> x" + std::to_string(t) + " [style=dotted, label=\"name\"];\n";
        }
        if (kind == raw_form::kind_type::terminal) continue;
        std::string from = "s" + std::to_string(s);
        std::string label = "first";
        for (lists::cursor_type cursor = lists::first(raw_form::readers::members(symbol)); !lists::is_null(cursor);
             cursor = lists::next(cursor)) {
            const std::size_t seen_before = nodes.size();
            const std::size_t n = number_of(nodes, cursor);
            body += "  " + from + " -> n" + std::to_string(n) + " [label=" + quoted(label) + "];\n";
            if (n < seen_before) break;  // a chain shared with a symbol drawn already
            const token_access_type item = lists::item(cursor);
            body += "  n" + std::to_string(n) + " [shape=circle, label=\"\", width=0.15];\n";
            body += "  n" + std::to_string(n) + " -> s" + std::to_string(number_of(symbols, item)) +
                    " [color=blue, label=\"item\"];\n";
            from = "n" + std::to_string(n);
            label = "next";
        }
    }

    const std::string graph =
        graph_head("raw_form", "\"raw_form: every symbol, name text and chain node reachable from the start rule\"");
    std::fputs((graph + legend(legend_lines) + start_lines("s0") + body + "}\n").c_str(), stdout);
}

}  // namespace raw

namespace managed {

namespace pointers = managed_form::pointers;
using pointers::pointer_type;

constexpr legend_line_type legend_lines[] = {
    {false, R"(shape=plaintext, fontname="monospace", label="grammar.l")", "the start rule's handle"},
    {false, R"(shape=box, fontname="monospace", label="n: kind name\nimage")",
     "the store's entry n, in the order\nentries were appended, and its symbol"},
    {false, R"(shape=box, style=dashed, fontname="monospace", label="n: placeholder")",
     "an entry stored before its rule was built:\nit now holds a copy of the finished rule"},
    {true, R"(color=blue, fontcolor=blue, taillabel="m")", "a handle inside a composite,\nto its m-th member's entry"},
    {true, R"(style=dashed, label="copied into")", "the finished rule's entry\nwas copied into the placeholder"},
};

struct entry_view_type {
    std::string kind;
    std::string name;
    std::string image;
    std::vector<pointer_type> members;
};

entry_view_type view_of(pointer_type entry) {
    const managed_form::token_type& symbol = pointers::constant_reference(entry);
    entry_view_type view{"terminal", symbol.name(), symbol.image(), {}};
    switch (managed_form::readers::kind(entry)) {
        case managed_form::kind_type::selection: view.kind = "selection"; break;
        case managed_form::kind_type::sequence: view.kind = "sequence"; break;
        case managed_form::kind_type::terminal: return view;
    }
    const managed_form::lists::list& members = managed_form::readers::member_list(entry);
    view.members.assign(members.begin(), members.end());
    return view;
}

// The later entry that entry `i` is a placeholder for, or nullopt. The store
// keeps no record of replace_element, so a placeholder is known by what tying
// leaves: its symbol equals the finished rule's, stored after it. An entry
// stored twice would be drawn as a placeholder too.
std::optional<std::size_t> copied_into(const std::vector<entry_view_type>& views, std::size_t i) {
    const entry_view_type& view = views[i];
    if (view.kind == "terminal") return std::nullopt;
    for (std::size_t j = i + 1; j < views.size(); ++j) {
        const entry_view_type& later = views[j];
        if (view.kind == later.kind && view.name == later.name && view.members == later.members) return j;
    }
    return std::nullopt;
}

void draw() {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const managed_form::run::grammar_type g = managed_form::run::build_grammar();
    std::vector<pointer_type> entries = pointers::inspection::entries();
    std::vector<entry_view_type> views;
    views.reserve(entries.size());
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (const pointer_type entry : entries) views.push_back(view_of(entry));
    // Appended to, not "e" + std::to_string(...): g++ 12 warns falsely of
    // overlapping copies (-Wrestrict) there.
    const auto node = [](std::size_t i) { return std::string(1, 'e').append(std::to_string(i + 1)); };

    std::string store = "  subgraph cluster_store {\n    label=" +
                        quoted(std::to_string(views.size()) + " entries, numbered in the order they were appended") +
                        ";\n";
    std::string edges;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const entry_view_type& view = views[i];
        const std::optional<std::size_t> copy = copied_into(views, i);
        std::string label = std::to_string(i + 1) + ": " + view.kind + " " + view.name;
        if (view.kind != "terminal") label += "\n" + view.image;
        if (copy) label += "\nplaceholder";
        const std::string line =
            node(i) + " [shape=box, " + (copy ? "style=dashed, " : "") + "label=" + quoted(label) + "]";
        if (copy) {
            // A cluster of the pair keeps the two side by side.
            store += "    subgraph cluster_copy" + std::to_string(i + 1) +
                     " {\n      label=\"\";\n      color=gray;\n" + "      { rank=same; " + line + "; " + node(*copy) +
                     "; }\n    }\n";
            edges += "  " + node(*copy) + " -> " + node(i) + " [style=dashed, label=\"copied into\"];\n";
        } else {
            store += "    " + line + ";\n";
        }
        for (std::size_t m = 0; m < view.members.size(); ++m) {
            edges += "  " + node(i) + " -> " + node(number_of(entries, view.members[m])) +
                     " [color=blue, fontcolor=blue, taillabel=" + quoted(std::to_string(m + 1)) + "];\n";
        }
    }
    store += "  }\n";

    const std::string graph = graph_head(
        "managed_form",
        R"(<managed_form: the store (<FONT FACE="monospace">all_pointers</FONT>), its entries and the handles in them>)");
    std::fputs(
        (graph + legend(legend_lines) + start_lines(node(number_of(entries, g.l))) + store + edges + "}\n").c_str(),
        stdout);
}

}  // namespace managed

// The pictures of the build, one after each step of build_grammar(), each
// drawn from what the program then holds: every field of grammar_type and
// what it reaches. What the step made or changed is filled.

// The steps' pictures share this legend line.
constexpr std::string_view changed_meaning = "made or changed\nby this step";

// A step's picture as a whole graph: its title names the step.
std::string step_graph(std::string_view name, std::string_view form, std::size_t step, std::size_t steps,
                       std::string_view step_name, std::span<const legend_line_type> legend_lines,
                       const std::string& body) {
    const std::string title = std::string(form) + ", step " + std::to_string(step) + " of " + std::to_string(steps) +
                              ": " + std::string(step_name);
    return graph_head(name, quoted(title)) + legend(legend_lines) + body + "}\n";
}

// A root of a step's picture: the field `field` of grammar_type, pointing at
// `target`.
std::string field_lines(std::string_view field, const std::string& target) {
    const std::string root = "grammar_" + std::string(field);
    return "  " + root + " [shape=plaintext, label=" + quoted("grammar." + std::string(field)) + "];\n  " + root +
           " -> " + target + ";\n";
}

// What a step's description is filled from: the grammar after the step,
// each symbol (raw) or entry (managed) by its number, counted from 1.
struct step_facts_type {
    std::vector<std::pair<std::string_view, std::size_t>> fields;  // each field set, and what it reaches
    std::vector<std::string_view> fields_set;                      // the fields this step set or changed
    std::vector<std::string> names;                                // by number - 1
    std::vector<std::string> images;                               // by number - 1, rendered after the step
    std::size_t made = 0;                                          // numbered first after this step
};

constexpr std::string_view number_words[] = {
    "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
    "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::string_view tens_words[] = {"twenty", "thirty",  "forty",  "fifty",
                                           "sixty",  "seventy", "eighty", "ninety"};

// A count as the page writes it: in words below a hundred, as
// tools/figures.py writes its counts.
std::string in_words(std::size_t n) {
    if (n < std::size(number_words)) return std::string(number_words[n]);
    if (n >= 100) return std::to_string(n);
    std::string words(tens_words[n / 10 - 2]);
    if (n % 10 != 0) append(words, "-", number_words[n % 10]);
    return words;
}

// Whether `word`, a run of letters or digits, is a number.
bool is_number(std::string_view word) {
    if (std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; })) return true;
    return std::ranges::find(number_words, word) != std::end(number_words) ||
           std::ranges::find(tens_words, word) != std::end(tens_words) || word == "hundred" || word == "thousand";
}

bool is_word_character(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The size of the word, a run of letters or digits, that `text` starts
// with; 0 when it starts with another character.
std::size_t word_size(std::string_view text) {
    std::size_t size = 0;
    while (size < text.size() && is_word_character(text[size])) ++size;
    return size;
}

// Whether `word`, a run of letters or digits in any case, is a number.
bool is_written_number(std::string_view word) {
    std::string lower(word);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return is_number(lower);
}

// The steps' names that write a number, each named by its form and step: a
// step's name heads the step on the walkthrough page, where a number would
// not follow the grammar, as in a description.
std::vector<std::string> numbers_in_names(std::string_view form, std::span<const std::string_view> names) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::string_view rest = names[i]; !rest.empty();) {
            const std::size_t size = std::max<std::size_t>(word_size(rest), 1);
            if (is_written_number(rest.substr(0, size))) {
                faults.push_back(std::string(form) + "_form's step " + std::to_string(i + 1) + " (\"" +
                                 std::string(names[i]) + "\"): its name writes the number \"" +
                                 std::string(rest.substr(0, size)) +
                                 "\": a step's name heads the step on the walkthrough page and states no number");
            }
            rest.remove_prefix(size);
        }
    }
    return faults;
}

// A failure to describe a step, with what the step's description should say.
struct description_error_type {
    std::string message;
};

// A step's description with its placeholders filled (see build_step_type):
//   {f}            the number of what the field f reaches
//   {named:F * T}  the number of the latest symbol or entry named "F * T"
//   {image:f}      what the field f reaches, rendered; {image:named:F * T} too
//   {made}         how many symbols or entries the step made, in words
//   {entries}      how many there are after it, in words
//   {fields}       the fields the step set, each with its number in brackets
//   {step:T}       the number of the step that ties rule T
// A number written out in the description itself is refused: it would not
// follow the grammar.
class describer_type {
public:
    // `rules`: the rule each step ties, in order; `where`: the step, as a
    // failure names it.
    describer_type(std::vector<std::string_view> rules, std::string where, const step_facts_type& facts)
        : rules_(std::move(rules)), where_(std::move(where)), facts_(facts) {}

    [[nodiscard]] std::string filled(std::string_view description) const {
        if (description.empty()) fail("it has no description");
        std::string text;
        while (!description.empty()) {
            if (description.front() == '{') {
                const std::size_t end = description.find('}');
                if (end == std::string_view::npos) fail("a { without its }");
                text += fill(description.substr(1, end - 1));
                description.remove_prefix(end + 1);
                continue;
            }
            const std::size_t size = literal_size(description);
            text += description.substr(0, size);
            description.remove_prefix(size);
        }
        return text;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw description_error_type{where_ + ": " + what}; }

    // The size of the literal text at the start of `text`: a word, refused
    // when it is a number, or a character.
    [[nodiscard]] std::size_t literal_size(std::string_view text) const {
        const std::size_t size = word_size(text);
        if (size == 0) return 1;
        if (is_written_number(text.substr(0, size))) {
            fail("its description writes the number \"" + std::string(text.substr(0, size)) +
                 "\": write a placeholder for it, which follows the grammar");
        }
        return size;
    }

    [[nodiscard]] std::size_t number_of_field(std::string_view field) const {
        for (const auto& [name, number] : facts_.fields) {
            if (name == field) return number;
        }
        fail("{" + std::string(field) + "} is no field of grammar_type set after this step");
    }

    [[nodiscard]] std::size_t number_named(std::string_view name) const {
        for (std::size_t n = facts_.names.size(); n > 0; --n) {
            if (facts_.names[n - 1] == name) return n;
        }
        fail("{named:" + std::string(name) + "}: nothing is named \"" + std::string(name) + "\" after this step");
    }

    [[nodiscard]] std::size_t number_in(std::string_view key) const {
        constexpr std::string_view named = "named:";
        return key.starts_with(named) ? number_named(key.substr(named.size())) : number_of_field(key);
    }

    [[nodiscard]] std::string fields_set() const {
        std::string list;
        for (std::size_t i = 0; i < facts_.fields_set.size(); ++i) {
            if (i > 0) list += i + 1 == facts_.fields_set.size() ? " and " : ", ";
            append(list, "`", facts_.fields_set[i], "` (", std::to_string(number_of_field(facts_.fields_set[i])), ")");
        }
        return list;
    }

    [[nodiscard]] std::string step_tying(std::string_view rule) const {
        const auto ties = std::ranges::find(rules_, rule);
        if (ties == rules_.end()) fail("{step:" + std::string(rule) + "}: no step ties rule " + std::string(rule));
        return std::to_string(static_cast<std::size_t>(ties - rules_.begin()) + 1);
    }

    [[nodiscard]] std::string fill(std::string_view key) const {
        constexpr std::string_view image = "image:";
        constexpr std::string_view step = "step:";
        if (key == "made") return in_words(facts_.made);
        if (key == "entries") return in_words(facts_.names.size());
        if (key == "fields") return fields_set();
        if (key.starts_with(image)) return facts_.images[number_in(key.substr(image.size())) - 1];
        if (key.starts_with(step)) return step_tying(key.substr(step.size()));
        return std::to_string(number_in(key));
    }

    std::vector<std::string_view> rules_;
    std::string where_;
    const step_facts_type& facts_;
};

// The description of step number `step` of `steps`, filled from `facts`.
template <class Step>
std::string describe(std::string_view form, std::span<const Step> steps, std::size_t step,
                     const step_facts_type& facts) {
    std::vector<std::string_view> rules(steps.size());
    std::ranges::transform(steps, rules.begin(), &Step::rule);
    const Step& described = steps[step - 1];
    describer_type describer(
        std::move(rules),
        std::string(form) + "_form's step " + std::to_string(step) + " (\"" + std::string(described.name) + "\")",
        facts);
    return describer.filled(described.description);
}

namespace raw_steps {

using raw_form::token_access_type;
namespace lists = raw_form::lists;

constexpr legend_line_type legend_lines[] = {
    {false, R"(shape=plaintext, fontname="monospace", label="grammar.e")", "a field of the grammar\nbeing built"},
    {false, R"(shape=box, fontname="monospace", label="n: kind\nname")",
     "a symbol in the free store,\nnumbered as first drawn: the same\nnumber in every step, the same symbol"},
    {false, R"(shape=box, style=filled, fillcolor=lightyellow, fontname="monospace", label="n: kind\nname")",
     changed_meaning},
    {false, R"(shape=note, fontname="monospace", label="name")", "a name text; symbols with\none name share it"},
    {false, R"(shape=circle, label="", width=0.15)", "a node of a chain"},
    {true, R"(label="first, next")", "a symbol's chain: its first node,\nthen each next one"},
    {true, R"(color=blue, label="item")", "the member symbol\na chain node refers to"},
    {true, R"(style=dotted, label="name")", "a symbol's reference\nto its name text"},
};

// What the pictures of one build share: each symbol, name text and chain
// node by the number it was first drawn with, and each symbol as the
// previous picture showed it.
struct numbering_type {
    std::vector<token_access_type> symbols;
    std::vector<const char*> texts;  // by where their characters are
    std::vector<lists::cursor_type> nodes;
    std::vector<std::string> shown;  // by symbol number: its kind, name text and chain
};

// The symbols, texts and nodes the fields of `g` reach.
std::string picture_body(const raw_form::run::grammar_type& g, numbering_type& seen) {
    std::string body;
    std::vector<std::size_t> reached;  // symbol numbers, in the order drawn
    const auto reach = [&](token_access_type symbol) {
        const std::size_t s = number_of(seen.symbols, symbol);
        if (std::ranges::find(reached, s) == reached.end()) reached.push_back(s);
        return "s" + std::to_string(s);
    };
    for (const raw_form::run::grammar_field_type& field : raw_form::run::grammar_fields) {
        const token_access_type symbol = field.read(g);
        if (!symbol.is_null()) body += field_lines(field.name, reach(symbol));
    }
    std::vector<std::size_t> texts_drawn;
    std::vector<std::size_t> nodes_drawn;
    // The list of reached symbols grows as the walk goes: no range-for.
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (std::size_t r = 0; r < reached.size(); ++r) {
        const std::size_t s = reached[r];
        const std::string from_symbol = "s" + std::to_string(s);
        const raw_form::token_type& symbol = *seen.symbols[s];
        const raw_form::kind_type symbol_kind = raw_form::readers::kind(symbol);
        const std::string kind = raw::kind_name(symbol_kind);
        const std::optional<lists::list_type> chain = symbol_kind == raw_form::kind_type::terminal
                                                          ? std::nullopt
                                                          : std::optional(raw_form::readers::members(symbol));
        std::string shown = kind + "\n" + symbol.name();
        std::string lines;
        if (const raw_form::text_access_type text = symbol.name_text(); !text.is_null()) {
            const std::size_t t = number_of(seen.texts, (*text).data());
            const std::string note = "x" + std::to_string(t);
            if (std::ranges::find(texts_drawn, t) == texts_drawn.end()) {
                texts_drawn.push_back(t);
                append(lines, "  ", note, " [shape=note, label=", quoted(*text), "];\n");
            }
            append(lines, "  ", from_symbol, " -> ", note, " [style=dotted, label=\"name\"];\n");
            append(shown, " ", note);
        }
        std::string from = from_symbol;
        std::string label = "first";
        for (lists::cursor_type cursor = chain ? lists::first(*chain) : lists::cursor_type{}; !lists::is_null(cursor);
             cursor = lists::next(cursor)) {
            const std::size_t n = number_of(seen.nodes, cursor);
            const std::string node = "n" + std::to_string(n);
            append(lines, "  ", from, " -> ", node, " [label=", quoted(label), "];\n");
            append(shown, " ", node);
            if (std::ranges::find(nodes_drawn, n) != nodes_drawn.end()) break;  // a chain drawn already
            nodes_drawn.push_back(n);
            append(lines, "  ", node, " [shape=circle, label=\"\", width=0.15];\n");
            append(lines, "  ", node, " -> ", reach(lists::item(cursor)), " [color=blue, label=\"item\"];\n");
            from = node;
            label = "next";
        }
        if (seen.shown.size() <= s) seen.shown.resize(s + 1);
        const bool changed = seen.shown[s] != shown;
        seen.shown[s] = shown;
        append(body, "  ", from_symbol, " [shape=box, ", changed ? "style=filled, fillcolor=lightyellow, " : "",
               "label=", quoted(std::to_string(s + 1) + ": " + kind + "\n" + symbol.name()), "];\n", lines);
    }
    return body;
}

// The picture after the step numbered `wanted`, counted from 1.
std::string draw_step(std::size_t wanted) {
    const std::span<const raw_form::run::build_step_type> steps = raw_form::run::build_steps();
    raw_form::run::grammar_type g;
    numbering_type seen;
    std::string body;
    for (std::size_t step = 0; step < wanted; ++step) {
        steps[step].take(g);
        body = picture_body(g, seen);  // each picture numbers what it shows first as the ones before did
    }
    return step_graph("raw_form", "raw_form", wanted, steps.size(), steps[wanted - 1].name, legend_lines, body);
}

// The facts a description is filled from, after a step: `before` is how
// many symbols were numbered before it, `was` the fields' references then.
step_facts_type facts_after(const raw_form::run::grammar_type& g, numbering_type& seen, std::size_t before,
                            const std::vector<token_access_type>& was) {
    step_facts_type facts;
    for (std::size_t i = 0; i < std::size(raw_form::run::grammar_fields); ++i) {
        const raw_form::run::grammar_field_type& field = raw_form::run::grammar_fields[i];
        const token_access_type symbol = field.read(g);
        if (symbol.is_null()) continue;
        facts.fields.emplace_back(field.name, number_of(seen.symbols, symbol) + 1);
        if (symbol != was[i]) facts.fields_set.push_back(field.name);
    }
    for (const token_access_type& symbol : seen.symbols) {
        facts.names.push_back(symbol->name());
        facts.images.push_back(symbol->image());
    }
    facts.made = seen.symbols.size() - before;
    return facts;
}

// Each step's description, filled from the grammar after it, one a line.
std::string describe_steps() {
    const std::span<const raw_form::run::build_step_type> steps = raw_form::run::build_steps();
    raw_form::run::grammar_type g;
    numbering_type seen;
    std::string lines;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        std::vector<token_access_type> was(std::size(raw_form::run::grammar_fields));
        std::ranges::transform(raw_form::run::grammar_fields, was.begin(),
                               [&](const raw_form::run::grammar_field_type& field) { return field.read(g); });
        const std::size_t before = seen.symbols.size();
        steps[step].take(g);
        (void)picture_body(g, seen);  // numbers the symbols as the pictures do
        append(lines, describe("raw", steps, step + 1, facts_after(g, seen, before, was)), "\n");
    }
    return lines;
}

}  // namespace raw_steps

namespace managed_steps {

namespace pointers = managed_form::pointers;
using managed::entry_view_type;
using pointers::pointer_type;

constexpr legend_line_type legend_lines[] = {
    {false, R"(shape=plaintext, fontname="monospace", label="grammar.e")", "a field of the grammar\nbeing built"},
    {false, R"(shape=box, fontname="monospace", label="n: kind name\nimage")",
     "the store's entry n, in the order\nentries were appended, and its symbol"},
    {false, R"(shape=box, style=dashed, fontname="monospace", label="n: placeholder")",
     "an entry stored before its rule was built:\nempty, a copy of null_selection,\nuntil a rule is copied into it"},
    {false, R"(shape=box, style=filled, fillcolor=lightyellow, fontname="monospace", label="n: kind name")",
     changed_meaning},
    {true, R"(color=blue, fontcolor=blue, taillabel="m")", "a handle inside a composite,\nto its m-th member's entry"},
    {true, R"(style=dashed, label="copied into")", "the finished rule's entry\nwas copied into the placeholder"},
};

bool holds_the_same(const entry_view_type& a, const entry_view_type& b) {
    return a.kind == b.kind && a.name == b.name && a.members == b.members;
}

// What the pictures of one build share: each entry as the previous picture
// showed it, and the entry last copied into each, as seen when it changed.
struct history_type {
    std::vector<entry_view_type> views;
    std::vector<std::optional<std::size_t>> copied_from;
};

// Notes what this step copied into an entry stored before it: an entry that
// changed holds a copy of the entry the step stored with the same contents.
void note_copies(history_type& past, const std::vector<entry_view_type>& views) {
    const std::size_t before = past.views.size();
    past.copied_from.resize(views.size());
    for (std::size_t i = 0; i < before; ++i) {
        if (holds_the_same(past.views[i], views[i])) continue;
        for (std::size_t j = before; j < views.size(); ++j) {
            if (holds_the_same(views[j], views[i])) past.copied_from[i] = j;
        }
    }
}

// An entry's box: its number, kind, name and image, dashed for a
// placeholder and filled when this step made or changed it.
std::string entry_box(const std::string& node, std::size_t i, const entry_view_type& view, bool placeholder,
                      bool changed) {
    std::string label = std::to_string(i + 1) + ": " + view.kind + " " + view.name;
    if (!view.image.empty() && view.kind != "terminal") label += "\n" + view.image;
    if (placeholder) label += "\nplaceholder";
    std::string style;
    if (placeholder && changed) style = "style=\"dashed,filled\", fillcolor=lightyellow, ";
    if (placeholder && !changed) style = "style=dashed, ";
    if (!placeholder && changed) style = "style=filled, fillcolor=lightyellow, ";
    return node + " [shape=box, " + style + "label=" + quoted(label) + "]";
}

// The store's entries and the fields' handles into it.
std::string picture_body(const managed_form::run::grammar_type& g, history_type& past) {
    std::vector<pointer_type> entries = pointers::inspection::entries();
    // What a placeholder holds until its rule is copied in: null_selection,
    // which is no entry of the store.
    const managed_form::token_type& null = managed_form::selection::null_selection();
    const entry_view_type empty{"selection", null.name(), null.image(), {}};
    std::vector<entry_view_type> views;
    views.reserve(entries.size());
    // cppcheck-suppress useStlAlgorithm ; a plain loop says it more simply
    for (const pointer_type entry : entries) views.push_back(managed::view_of(entry));
    note_copies(past, views);
    const auto node = [](std::size_t i) { return std::string(1, 'e').append(std::to_string(i + 1)); };

    std::string body;
    for (const managed_form::run::grammar_field_type& field : managed_form::run::grammar_fields) {
        const pointer_type handle = g.*field.field;
        if (handle != pointer_type{}) body += field_lines(field.name, node(number_of(entries, handle)));
    }
    std::string store = "  subgraph cluster_store {\n    label=" +
                        quoted(std::to_string(views.size()) + " entries, numbered in the order they were appended") +
                        ";\n";
    std::string edges;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const entry_view_type& view = views[i];
        const bool changed = i >= past.views.size() || !holds_the_same(past.views[i], view);
        const std::optional<std::size_t> copy = past.copied_from[i];
        const std::string box = entry_box(node(i), i, view, copy || holds_the_same(view, empty), changed);
        if (copy) {
            // A cluster of the pair keeps the two side by side.
            append(store, "    subgraph cluster_copy", std::to_string(i + 1),
                   " {\n      label=\"\";\n      color=gray;\n", "      { rank=same; ", box, "; ", node(*copy),
                   "; }\n    }\n");
            append(edges, "  ", node(*copy), " -> ", node(i), " [style=dashed, label=\"copied into\"];\n");
        } else {
            append(store, "    ", box, ";\n");
        }
        for (std::size_t m = 0; m < view.members.size(); ++m) {
            append(edges, "  ", node(i), " -> ", node(number_of(entries, view.members[m])),
                   " [color=blue, fontcolor=blue, taillabel=", quoted(std::to_string(m + 1)), "];\n");
        }
    }
    past.views = views;
    return body + store + "  }\n" + edges;
}

// The picture after the step numbered `wanted`, counted from 1.
std::string draw_step(std::size_t wanted) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const std::span<const managed_form::run::build_step_type> steps = managed_form::run::build_steps();
    managed_form::run::grammar_type g;
    history_type past;
    std::string body;
    for (std::size_t step = 0; step < wanted; ++step) {
        steps[step].take(g);
        body = picture_body(g, past);
    }
    return step_graph("managed_form", "managed_form", wanted, steps.size(), steps[wanted - 1].name, legend_lines, body);
}

// The facts a description is filled from, after a step: `before` is how
// many entries the store held before it, `was` the fields' handles then.
step_facts_type facts_after(const managed_form::run::grammar_type& g, std::size_t before,
                            const std::vector<pointer_type>& was) {
    std::vector<pointer_type> entries = pointers::inspection::entries();
    step_facts_type facts;
    for (std::size_t i = 0; i < std::size(managed_form::run::grammar_fields); ++i) {
        const managed_form::run::grammar_field_type& field = managed_form::run::grammar_fields[i];
        const pointer_type handle = g.*field.field;
        if (handle == pointer_type{}) continue;
        facts.fields.emplace_back(field.name, number_of(entries, handle) + 1);
        if (handle != was[i]) facts.fields_set.push_back(field.name);
    }
    for (const pointer_type entry : entries) {
        const entry_view_type view = managed::view_of(entry);
        facts.names.push_back(view.name);
        facts.images.push_back(view.image);
    }
    facts.made = entries.size() - before;
    return facts;
}

// Each step's description, filled from the store after it, one a line.
std::string describe_steps() {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const std::span<const managed_form::run::build_step_type> steps = managed_form::run::build_steps();
    managed_form::run::grammar_type g;
    std::string lines;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        std::vector<pointer_type> was(std::size(managed_form::run::grammar_fields));
        std::ranges::transform(managed_form::run::grammar_fields, was.begin(),
                               [&](const managed_form::run::grammar_field_type& field) { return g.*field.field; });
        const std::size_t before = pointers::inspection::entries().size();
        steps[step].take(g);
        append(lines, describe("managed", steps, step + 1, facts_after(g, before, was)), "\n");
    }
    return lines;
}

}  // namespace managed_steps

template <class Step>
std::vector<std::string_view> names_of(std::span<const Step> steps) {
    std::vector<std::string_view> names(steps.size());
    std::ranges::transform(steps, names.begin(), &Step::name);
    return names;
}

// forms_graph raw|managed steps: the names of build_grammar()'s steps, one a
// line; forms_graph raw|managed descriptions: their descriptions, filled
// from the grammar after each, one a line; forms_graph raw|managed step k:
// the picture after its k-th step.
int draw_steps(std::string_view form, std::string_view what, std::string_view number) {
    std::vector<std::string_view> names;
    if (form == "raw") names = names_of(raw_form::run::build_steps());
    if (form == "managed") names = names_of(managed_form::run::build_steps());
    std::size_t step = 0;
    const char* const end = number.data() + number.size();
    const bool numbered = std::from_chars(number.data(), end, step).ptr == end && step >= 1 && step <= names.size();
    if (what == "steps" && number.empty() && !names.empty()) {
        const std::vector<std::string> faults = numbers_in_names(form, names);
        for (const std::string& fault : faults) std::fputs(("forms_graph: " + fault + "\n").c_str(), stderr);
        if (!faults.empty()) return 1;
        for (const std::string_view name : names) std::fputs((std::string(name) + "\n").c_str(), stdout);
    } else if (what == "descriptions" && number.empty() && !names.empty()) {
        try {
            std::fputs((form == "raw" ? raw_steps::describe_steps() : managed_steps::describe_steps()).c_str(), stdout);
        } catch (const description_error_type& error) {
            std::fputs(("forms_graph: " + error.message + "\n").c_str(), stderr);
            return 1;
        }
    } else if (what == "step" && numbered) {
        std::fputs((form == "raw" ? raw_steps::draw_step(step) : managed_steps::draw_step(step)).c_str(), stdout);
    } else {
        std::fputs("usage: forms_graph raw|managed [steps | descriptions | step k]\n", stderr);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 || argc == 4) return draw_steps(argv[1], argv[2], argc == 4 ? argv[3] : "");
    const std::string_view form = argc == 2 ? argv[1] : "";
    if (form == "raw") {
        raw::draw();
    } else if (form == "managed") {
        managed::draw();
    } else {
        std::fputs("usage: forms_graph raw|managed\n", stderr);
        return 2;
    }
    return 0;
}
