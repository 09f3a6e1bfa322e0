// How a test sees raw_form's symbols for grammar_shape.hpp's structure walk:
// by reference, each numbered as it is first named in a message.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form-readers.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "support/grammar_shape.hpp"

namespace test_support {

// The members a walk of the chain yields, in order.
inline std::vector<raw_form::token_access_type> walk(raw_form::lists::list_type list) {
    namespace lists = raw_form::lists;
    std::vector<raw_form::token_access_type> members;
    // The null test comes before the cursor is read, so an empty list gives an empty vector.
    for (auto cursor = lists::first(list); !lists::is_null(cursor); cursor = lists::next(cursor)) {
        members.push_back(lists::item(cursor));
    }
    return members;
}

inline program_view_type<raw_form::token_access_type> raw_view() {
    using raw_form::token_access_type;
    // The naming lambda outlives this call, so it shares ownership of the table. Copies of that
    // lambda number symbols from the same table, while another call of raw_view() starts again
    // from 1.
    auto named = std::make_shared<std::vector<token_access_type>>();
    return {[](token_access_type token) -> seen_symbol_type<token_access_type> {
                // This must come before the dereference below; with no members given, a walk has
                // nothing to follow from here.
                if (token.is_null()) return {listed_kind_type::terminal, "(a null reference)", {}};
                const raw_form::token_type& symbol = *token;
                switch (raw_form::readers::kind(symbol)) {
                    case raw_form::kind_type::selection:
                        return {listed_kind_type::selection, symbol.name(), walk(raw_form::readers::members(symbol))};
                    case raw_form::kind_type::sequence:
                        return {listed_kind_type::sequence, symbol.name(), walk(raw_form::readers::members(symbol))};
                    case raw_form::kind_type::terminal: break;
                }
                return {listed_kind_type::terminal, symbol.name(), {}};
            },
            [named](token_access_type token) {
                auto found = std::ranges::find(*named, token);
                // Inserting may reallocate the vector and invalidate `found`, so it is taken anew
                // from insert, which points at the added element.
                if (found == named->end()) found = named->insert(found, token);
                // Positions count from one: the first token named gives 0 + 1, "symbol #1", and
                // gives it again whenever it is named later.
                return "symbol #" + std::to_string(found - named->begin() + 1);
            }};
}

}  // namespace test_support
