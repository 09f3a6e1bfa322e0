// Both forms run side by side on the operations to which they give the same
// meaning, and checked against each other after every step.
//
// Each operation is made in raw_form and in managed_form at once: a terminal
// (a short or a long name), a rule symbol or placeholder, `&` or `/` of two
// symbols into a value, a value continued by `&`, a value named into a
// symbol, and a tie of a selection into a selection symbol. After each step
// every symbol and every value must render the same in both forms, by image
// and by name.
//
// What the forms do differently is left out, each case by the rule that
// keeps it out: an empty name; `&` with a sequence symbol on the left (a
// managed handle is looked through, a raw reference is not); a value used
// again after it was named or continued (raw values share their chain); a tie
// between kinds (raw refuses it). differences() in small_scope_check.cpp
// shows each of them.
//
// Input has below(bound). The host starts managed_form's units before the
// harness is made, cleans them up after it has gone, and then releases
// raw_form's free store.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"

namespace small_scope {

namespace raw = raw_form;
namespace managed = managed_form;

template <class Input>
class across_forms_type {
public:
    void step(Input& in) {
        switch (in.below(6)) {
            case 0: make_terminal(in); break;
            case 1: make_rule(); break;
            case 2: compose(in); break;
            case 3: extend(in); break;
            case 4: name(in); break;
            default: tie(in); break;
        }
        check_all();
    }

private:
    enum class kind_type { terminal, selection, sequence };

    struct symbol_type {
        raw::token_access_type raw;
        managed::pointers::pointer_type managed;
        kind_type kind;
    };

    // A value in both forms: empty, a selection or a sequence, the same in both.
    struct value_type {
        std::variant<std::monostate, raw::selection::token_type, raw::sequence::token_type> raw;
        std::variant<std::monostate, managed::selection::token_type, managed::sequence::token_type> managed;
    };

    static std::string name_of(Input& in) {
        return in.below(2) == 0 ? "a" : "a name much too long for any short string";
    }

    symbol_type& pick_symbol(Input& in) { return symbols_[in.below(symbols_.size())]; }
    value_type& pick_value(Input& in) { return values_[in.below(values_.size())]; }

    void make_terminal(Input& in) {
        const std::string text = name_of(in);
        symbols_.push_back({raw::operator+(std::string_view(text)),
                            managed::pointers::new_pointer(managed::constructors::operator+(text)),
                            kind_type::terminal});
    }

    void make_rule() {
        symbols_.push_back({raw::allocate<raw::selection::token_type>(),
                            managed::pointers::new_pointer(managed::selection::null_selection()),
                            kind_type::selection});
    }

    void compose(Input& in) {
        if (symbols_.empty()) return;
        const symbol_type left = pick_symbol(in);
        const symbol_type right = pick_symbol(in);
        const bool alternatives = in.below(2) == 0;
        const std::size_t target = in.below(values_.size());
        if (alternatives) {
            using raw::selection::operator/;
            using managed::selection::operator/;
            values_[target] = {left.raw / right.raw, left.managed / right.managed};
        } else if (left.kind != kind_type::sequence) {
            using raw::sequence::operator&;
            using managed::sequence::operator&;
            values_[target] = {left.raw & right.raw, left.managed & right.managed};
        }
    }

    // A sequence value continued in place: the value before is gone.
    void extend(Input& in) {
        if (symbols_.empty()) return;
        value_type& value = pick_value(in);
        const symbol_type right = pick_symbol(in);
        auto* raw_sequence = std::get_if<raw::sequence::token_type>(&value.raw);
        if (raw_sequence == nullptr) return;
        using raw::sequence::operator&;
        using managed::sequence::operator&;
        value.raw = *raw_sequence & right.raw;
        value.managed = std::get<managed::sequence::token_type>(std::move(value.managed)) & right.managed;
    }

    // A value named into a symbol: the value is used up.
    void name(Input& in) {
        value_type& value = pick_value(in);
        const std::string text = name_of(in);
        if (const auto* choice = std::get_if<raw::selection::token_type>(&value.raw)) {
            symbols_.push_back({*choice + text,
                                std::get<managed::selection::token_type>(std::move(value.managed)) + text,
                                kind_type::selection});
        } else if (const auto* sequence = std::get_if<raw::sequence::token_type>(&value.raw)) {
            symbols_.push_back({*sequence + text,
                                std::get<managed::sequence::token_type>(std::move(value.managed)) + text,
                                kind_type::sequence});
        }
        value = {};
    }

    void tie(Input& in) {
        if (symbols_.empty()) return;
        const symbol_type target = pick_symbol(in);
        const symbol_type source = pick_symbol(in);
        if (target.kind != kind_type::selection || source.kind != kind_type::selection) return;
        raw::assign(target.raw, source.raw);
        managed::pointers::replace_element(target.managed, source.managed);
    }

    static void check_same(const raw::token_type& raw, const managed::token_type& managed, std::string_view what) {
        fuzz::check(raw.image() == managed.image(), what, raw.image() + " against " + managed.image());
        fuzz::check(raw.name() == managed.name(), what, raw.name() + " against " + managed.name());
    }

    void check_all() const {
        for (const symbol_type& symbol : symbols_) {
            check_same(*symbol.raw, *managed::pointers::element(symbol.managed), "a symbol renders the same");
        }
        for (const value_type& value : values_) {
            if (const auto* choice = std::get_if<raw::selection::token_type>(&value.raw)) {
                check_same(*choice, std::get<managed::selection::token_type>(value.managed),
                           "a value renders the same");
            } else if (const auto* sequence = std::get_if<raw::sequence::token_type>(&value.raw)) {
                check_same(*sequence, std::get<managed::sequence::token_type>(value.managed),
                           "a value renders the same");
            }
        }
    }

    std::vector<symbol_type> symbols_;
    std::vector<value_type> values_ = std::vector<value_type>(2);
};

}  // namespace small_scope
