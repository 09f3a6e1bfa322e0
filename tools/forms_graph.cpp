// forms_graph: the grammar as each program builds it, drawn in Graphviz DOT.
//
//   forms_graph raw        every symbol, name text and chain node of
//                          raw_form, and the references between them
//   forms_graph managed    the store of managed_form, entry by entry, with
//                          the handles inside each composite
//
// The grammar is built by the programs' own build_grammar(); the tool only
// reads what it built. The output names no address, so it is the same from
// run to run.
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "managed_form/managed_form-pointers.hpp"
#include "managed_form/managed_form-run.hpp"
#include "managed_form/managed_form-selection.hpp"
#include "managed_form/managed_form-sequence.hpp"
#include "raw_form/raw_form-lists.hpp"
#include "raw_form/raw_form-run.hpp"
#include "raw_form/raw_form-selection.hpp"
#include "raw_form/raw_form-sequence.hpp"
#include "runtime/program.hpp"
#include "testing/managed_form-testing.hpp"

namespace {

// A text as a DOT string: quotes and backslashes escaped, line feeds as \\n.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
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

// The variables of run(), by their names in the program, each with what it
// holds: the same ten in both forms.
template <class Handle, class Grammar>
std::array<std::pair<std::string_view, Handle>, 10> variables_of(const Grammar& g) {
    return {{
        {"eof", g.eof},
        {"int", g.int_},
        {"left_paren", g.left_paren},
        {"right_paren", g.right_paren},
        {"times", g.times},
        {"plus", g.plus},
        {"e", g.e},
        {"f", g.f},
        {"t", g.t},
        {"l", g.l},
    }};
}

// A variable drawn as its name, pointing at `target`.
std::string variable_lines(std::string_view name, const std::string& target) {
    const std::string node = "v_" + std::string(name);
    return "  " + node + " [shape=plaintext, label=" + quoted(name) + "];\n  " + node + " -> " + target + ";\n";
}

namespace raw {

using raw_form::token_access_type;
namespace lists = raw_form::lists;
namespace selection = raw_form::selection;
namespace sequence = raw_form::sequence;

// A symbol's kind and chain, as far as it has one.
std::optional<lists::list_type> chain_of(const raw_form::token_type& symbol, std::string& kind) {
    if (const auto* choice = dynamic_cast<const selection::token_type*>(&symbol)) {
        kind = "selection";
        return choice->list();
    }
    if (const auto* chain = dynamic_cast<const sequence::token_type*>(&symbol)) {
        kind = "sequence";
        return chain->list();
    }
    kind = "terminal";
    return std::nullopt;
}

void draw() {
    const raw_form::run::grammar_type g = raw_form::run::build_grammar();
    const auto variables = variables_of<token_access_type>(g);

    std::vector<token_access_type> symbols;
    std::vector<const char*> texts;  // by where their characters are
    std::vector<lists::cursor_type> nodes;
    std::string body;

    for (const auto& [name, symbol] : variables) number_of(symbols, symbol);
    // Walks every symbol reachable from the variables; the list grows as it goes.
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        const raw_form::token_type& symbol = *symbols[s];
        std::string kind;
        const std::optional<lists::list_type> chain = chain_of(symbol, kind);
        body += "  s" + std::to_string(s) + " [shape=box, label=" + quoted(kind + "\n" + symbol.name()) + "];\n";
        if (const raw_form::text_access_type text = symbol.name_text(); !text.is_null()) {
            const std::size_t t = number_of(texts, text->data());
            body += "  s" + std::to_string(s) + " -> x" + std::to_string(t) + " [style=dotted, label=\"name\"];\n";
        }
        if (!chain) continue;
        std::string from = "s" + std::to_string(s);
        std::string label = "first";
        for (lists::cursor_type cursor = lists::first(*chain); !lists::is_null(cursor); cursor = lists::next(cursor)) {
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

    std::string graph = "digraph raw_form {\n  node [fontname=\"monospace\"];\n";
    for (const auto& [name, symbol] : variables) {
        graph += variable_lines(name, "s" + std::to_string(number_of(symbols, symbol)));
    }
    for (std::size_t t = 0; t < texts.size(); ++t) {
        // Every name text is found again through a symbol that refers to it.
        for (const token_access_type& symbol : symbols) {
            const raw_form::text_access_type text = symbol->name_text();
            if (text.is_null() || text->data() != texts[t]) continue;
            graph += "  x" + std::to_string(t) + " [shape=note, label=" + quoted(*text) + "];\n";
            break;
        }
    }
    std::fputs((graph + body + "}\n").c_str(), stdout);
}

}  // namespace raw

namespace managed {

namespace pointers = managed_form::pointers;
namespace selection = managed_form::selection;
namespace sequence = managed_form::sequence;
using pointers::pointer_type;

struct entry_view_type {
    std::string kind;
    std::string name;
    std::string image;
    std::vector<pointer_type> members;
};

entry_view_type view_of(const managed_form::token_type& symbol) {
    entry_view_type view{"terminal", symbol.name(), symbol.image(), {}};
    const managed_form::lists::list* members = nullptr;
    if (const auto* choice = dynamic_cast<const selection::token_type*>(&symbol)) {
        view.kind = "selection";
        members = &choice->list();
    } else if (const auto* chain = dynamic_cast<const sequence::token_type*>(&symbol)) {
        view.kind = "sequence";
        members = &chain->list();
    }
    if (members != nullptr) view.members.assign(members->begin(), members->end());
    return view;
}

void draw() {
    const runtime::started_units_type units(managed_form::run::units());
    const managed_form::run::grammar_type g = managed_form::run::build_grammar();
    const auto variables = variables_of<pointer_type>(g);
    std::vector<pointer_type> entries = pointers::inspection::entries();
    std::vector<entry_view_type> views;
    views.reserve(entries.size());
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (const pointer_type entry : entries) views.push_back(view_of(pointers::constant_reference(entry)));

    std::string graph =
        "digraph managed_form {\n  nodesep=0.3;\n  ranksep=0.25;\n  node [fontname=\"monospace\"];\n"
        "  subgraph cluster_store {\n    label=\"all_pointers\";\n";
    for (std::size_t i = 0; i < views.size(); ++i) {
        const entry_view_type& view = views[i];
        std::string label = std::to_string(i + 1) + ": " + view.kind + " " + view.name;
        if (view.kind != "terminal") label += "\n" + view.image;
        // An entry whose symbol equals a later one's was a placeholder,
        // since replaced by a copy of it.
        for (std::size_t j = i + 1; j < views.size(); ++j) {
            const entry_view_type& later = views[j];
            if (view.kind == "terminal" || view.kind != later.kind || view.name != later.name ||
                view.members != later.members) {
                continue;
            }
            label += "\nplaceholder, now a copy of " + std::to_string(j + 1);
            break;
        }
        graph += "    e" + std::to_string(i + 1) + " [shape=box, label=" + quoted(label) + "];\n";
    }
    graph += "  }\n";
    for (std::size_t i = 0; i + 1 < views.size(); ++i) {
        graph += "  e" + std::to_string(i + 1) + " -> e" + std::to_string(i + 2) + " [style=invis];\n";
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        for (std::size_t m = 0; m < views[i].members.size(); ++m) {
            const std::size_t target = number_of(entries, views[i].members[m]) + 1;
            graph += "  e" + std::to_string(i + 1) + " -> e" + std::to_string(target) +
                     " [color=blue, label=" + quoted("member " + std::to_string(m + 1)) + "];\n";
        }
    }
    for (const auto& [name, handle] : variables) {
        graph += variable_lines(name, "e" + std::to_string(number_of(entries, handle) + 1));
    }
    std::fputs((graph + "}\n").c_str(), stdout);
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
