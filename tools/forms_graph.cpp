// forms_graph: the grammar as each program builds it, drawn in Graphviz DOT.
//
//   forms_graph raw        every symbol, name text and chain node of
//                          raw_form reachable from the start rule, and the
//                          references between them
//   forms_graph managed    every entry of managed_form's store, with the
//                          handles inside each composite, and each
//                          placeholder beside the entry copied into it
//
// The grammar is built by the programs' own build_grammar(); the tool only
// reads what it built, walking from the start rule (raw) or through the
// whole store (managed), so a rule or terminal added to the grammar is drawn
// as it is. Each picture has a legend of its node shapes and edge styles.
// The output names no address, so it is the same from run to run.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "managed_form/managed_form-lists.hpp"
#include "managed_form/managed_form-pointers.hpp"
#include "managed_form/managed_form-run.hpp"
#include "managed_form/managed_form.hpp"
#include "raw_form/raw_form-lists.hpp"
#include "raw_form/raw_form-run.hpp"
#include "raw_form/raw_form.hpp"
#include "runtime/program.hpp"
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
        const raw_form::kind_type kind = raw_form::kind(symbol);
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
        for (lists::cursor_type cursor = lists::first(lists::members(symbol)); !lists::is_null(cursor);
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
    switch (pointers::kind(entry)) {
        case managed_form::kind_type::selection: view.kind = "selection"; break;
        case managed_form::kind_type::sequence: view.kind = "sequence"; break;
        case managed_form::kind_type::terminal: return view;
    }
    const managed_form::lists::list members = pointers::members(entry);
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
    const runtime::started_units_type units(managed_form::run::units());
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

}  // namespace

int main(int argc, char** argv) {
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
