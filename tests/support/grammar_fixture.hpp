// Grammars of the tests' own, built in either form from one description, so
// that a test of a parse pins its trees to a grammar it states itself, not
// to the one the programs ship.
//
// A description is a list of rules, each a composite named by its rule
// name, with members named by rule or terminal; a member name that no rule
// has is a terminal of that name. A rule of kind `untied` is made and never
// filled: a raw rule symbol never assigned, a managed placeholder still
// holding null_selection. A rule whose name begins with '~' has no name (the
// rest tells it apart in the description). The first rule is the start
// symbol.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "grammar_forms/managed_form/managed_form-lists.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"

namespace test_support {

enum class rule_kind_type { selection, sequence, untied };

struct rule_type {
    std::string name;
    rule_kind_type kind;
    std::vector<std::string> members;
};

using grammar_description_type = std::vector<rule_type>;

// The arithmetic grammar of the listing, each alternative of several words a
// sequence named by its text, as the programs build it.
inline grammar_description_type arithmetic_grammar() {
    using enum rule_kind_type;
    return {
        {"L", sequence, {"E", "EOF"}},        {"E", selection, {"T + E", "T"}},
        {"T + E", sequence, {"T", "+", "E"}}, {"T", selection, {"F * T", "F"}},
        {"F * T", sequence, {"F", "*", "T"}}, {"F", selection, {"( E )", "integer"}},
        {"( E )", sequence, {"(", "E", ")"}},
    };
}

inline bool unnamed(const rule_type& rule) { return rule.name.starts_with('~'); }

// The start symbol of `rules` built in raw_form's free store.
inline raw_form::token_access_type build_raw(const grammar_description_type& rules) {
    namespace raw = raw_form;
    std::map<std::string, raw::token_access_type, std::less<>> symbols;
    for (const rule_type& rule : rules) {
        symbols[rule.name] = rule.kind == rule_kind_type::sequence
                                 ? raw::token_access_type(raw::allocate<raw::sequence::token_type>())
                                 : raw::token_access_type(raw::allocate<raw::selection::token_type>());
    }
    const auto symbol = [&](const std::string& name) {
        const auto found = symbols.find(name);
        return found != symbols.end() ? found->second : symbols[name] = raw::operator+(std::string_view(name));
    };
    for (const rule_type& rule : rules) {
        if (rule.kind == rule_kind_type::untied) continue;
        raw::lists::list_type list;
        for (const std::string& member : rule.members) list = raw::lists::add(symbol(member), list);
        const raw::text_access_type name = unnamed(rule) ? raw::text_access_type() : raw::new_text(rule.name);
        if (rule.kind == rule_kind_type::sequence) {
            raw::assign(symbols[rule.name], raw::allocate<raw::sequence::token_type>(name, list));
        } else {
            raw::assign(symbols[rule.name], raw::allocate<raw::selection::token_type>(name, list));
        }
    }
    return symbols[rules.front().name];
}

// The start symbol of `rules` built in managed_form's store, which must be
// started.
inline managed_form::pointers::pointer_type build_managed(const grammar_description_type& rules) {
    namespace managed = managed_form;
    using managed::pointers::pointer_type;
    std::map<std::string, pointer_type, std::less<>> symbols;
    for (const rule_type& rule : rules) {
        symbols[rule.name] = managed::pointers::new_pointer(managed::selection::null_selection());
    }
    const auto symbol = [&](const std::string& name) {
        const auto found = symbols.find(name);
        if (found != symbols.end()) return found->second;
        return symbols[name] = managed::pointers::new_pointer(managed::constructors::operator+(name));
    };
    for (const rule_type& rule : rules) {
        if (rule.kind == rule_kind_type::untied) continue;
        pointer_type built;
        if (rule.kind == rule_kind_type::sequence) {
            managed::sequence::token_type value;
            for (const std::string& member : rule.members) value.append(symbol(member));
            built = std::move(value) + (unnamed(rule) ? "" : rule.name);
        } else {
            managed::selection::token_type value;
            for (const std::string& member : rule.members) value.append(symbol(member));
            built = std::move(value) + (unnamed(rule) ? "" : rule.name);
        }
        managed::pointers::replace_element(symbols[rule.name], built);
    }
    return symbols[rules.front().name];
}

}  // namespace test_support
