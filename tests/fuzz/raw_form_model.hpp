// The raw-reference units checked against a model of the grammar graph:
// what the fuzzer and the small-scope check share.
//
// harness_type reads operations from an Input (the fuzzer's bytes, or a
// small-scope enumeration of every choice) and runs them on the units'
// interface: make terminals and empty rule symbols, compose with `&`, `/`
// and `or`, clone through the symbol form of `/`, name, copy, tie by
// content assignment, render, walk chains, and every misuse that has a
// named failure: following a null reference, assigning between kinds,
// extending a chain through a header that is no longer its latest. Every
// rendering and every failure is checked against the model, in which a
// symbol is a numbered record and a chain is a list of member numbers shared
// by every header that reaches it.
//
// Input has below(bound), a number below `bound`, and name(), a text.
// Symbols live in the free store until the host releases it, after the
// harness has gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_input.hpp"
#include "grammar_forms/raw_form/raw_form-lists.hpp"
#include "grammar_forms/raw_form/raw_form-readers.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"

namespace fuzz::raw_form_model {

using fuzz::check;
using raw_form::token_access_type;
using raw_form::operator+;
using raw_form::selection::operator/;
using raw_form::selection::operator||;
using raw_form::sequence::operator&;
namespace lists = raw_form::lists;
namespace selection = raw_form::selection;
namespace sequence = raw_form::sequence;

// The model.

enum class kind_type { terminal, selection, sequence };

inline constexpr int null_symbol = -1;

struct model_chain_type {
    std::vector<int> members;  // symbol numbers, or null_symbol
};

struct model_header_type {
    std::shared_ptr<model_chain_type> chain;  // none for the empty chain
    std::size_t length = 0;                   // how many members this header knows of
};

struct model_symbol_type {
    kind_type kind = kind_type::terminal;
    std::optional<std::string> name;
    model_header_type list;
};

// Appending: only through the header that knows the whole chain.
inline std::optional<model_header_type> model_add(int member, model_header_type header) {
    if (!header.chain) {
        header.chain = std::make_shared<model_chain_type>();
    } else if (header.length != header.chain->members.size()) {
        return std::nullopt;
    }
    header.chain->members.push_back(member);
    ++header.length;
    return header;
}

enum class failure_kind { none, access, tag, extension };

inline std::string_view message_of(failure_kind failure) {
    switch (failure) {
        case failure_kind::access: return "access check failed";
        case failure_kind::tag: return "tag check failed";
        case failure_kind::extension: return "chain already extended through another header";
        case failure_kind::none: break;
    }
    return "";
}

// Runs `action` and tells which named failure, if any, it raised.
template <class Action>
inline failure_kind outcome_of(Action action) {
    try {
        action();
    } catch (const grammar_forms::runtime::failure_type& failure) {
        for (const failure_kind kind : {failure_kind::access, failure_kind::tag, failure_kind::extension}) {
            // A plain loop says it more simply than std::find_if would.
            // cppcheck-suppress useStlAlgorithm
            if (failure.what() == message_of(kind)) return kind;
        }
        check(false, "unknown failure", failure.what());
    }
    return failure_kind::none;
}

// A value made by composition, with its model.
using value_type = std::variant<std::monostate, selection::token_type, sequence::token_type>;

inline const raw_form::token_type* symbol_in(const value_type& value) {
    if (const auto* choice = std::get_if<selection::token_type>(&value)) return choice;
    if (const auto* sequence = std::get_if<sequence::token_type>(&value)) return sequence;
    return nullptr;
}

template <class Input>
class harness_type {
public:
    // `value_slots` composite values are held at a time: few make a small
    // scope, more let a fuzzer keep more at hand.
    explicit harness_type(std::size_t value_slots) : values_(value_slots) {
        slots_.push_back({});  // slot 0 is the null reference
    }

    // Every symbol and every value held, rendered and checked against the
    // model: what a host that checks after every step calls.
    void check_everything() const {
        for (const slot_type& slot : slots_) {
            if (slot.number != null_symbol) check_rendering(*slot.ref, model_[static_cast<std::size_t>(slot.number)]);
        }
        for (const value_slot_type& slot : values_) {
            if (const raw_form::token_type* symbol = symbol_in(slot.value)) check_rendering(*symbol, slot.model);
        }
    }

    void step(Input& in) {
        switch (in.below(11)) {
            case 0: make_terminal(in); break;
            case 1: make_rule_symbol(in); break;
            case 2: compose(in); break;
            case 3: extend(in); break;
            case 4: clone_alternative(in); break;
            case 5: name(in); break;
            case 6: assign(in); break;
            case 7: render_symbol(in); break;
            case 8: render_value(in); break;
            case 9: walk(in); break;
            default: compare_identities(in); break;
        }
    }

private:
    struct slot_type {
        token_access_type ref;
        selection::token_access_type choice;   // set for a selection symbol held with its own type
        sequence::token_access_type sequence;  // the same for a sequence
        int number = null_symbol;
    };

    struct value_slot_type {
        value_type value;
        model_symbol_type model;
    };

    // Records a new symbol in the model and, while there is room, in a slot.
    void add_symbol(slot_type slot, model_symbol_type model) {
        slot.number = static_cast<int>(model_.size());
        model_.push_back(std::move(model));
        refs_.push_back(slot.ref);
        if (slots_.size() < 64) slots_.push_back(slot);
    }

    slot_type& pick_slot(Input& in) { return slots_[in.below(slots_.size())]; }
    value_slot_type& pick_value(Input& in) { return values_[in.below(values_.size())]; }

    std::string model_name(int number) const {
        return model_[static_cast<std::size_t>(number)].name.value_or("<null>");
    }

    // The rendering the model expects; none when it must fail.
    std::optional<std::string> model_image(const model_symbol_type& symbol) const {
        if (symbol.kind == kind_type::terminal) return symbol.name.value_or("<null>");
        const std::string_view separator = symbol.kind == kind_type::selection ? " | " : " ";
        std::string text;
        if (!symbol.list.chain) return text;
        for (std::size_t i = 0; i < symbol.list.chain->members.size(); ++i) {
            const int member = symbol.list.chain->members[i];
            if (member == null_symbol) return std::nullopt;
            if (i != 0) text += separator;
            text += model_name(member);
        }
        return text;
    }

    void check_rendering(const raw_form::token_type& symbol, const model_symbol_type& model) const {
        const std::optional<std::string> want = model_image(model);
        std::string image;
        const failure_kind failure = outcome_of([&] { image = symbol.image(); });
        check(failure == (want ? failure_kind::none : failure_kind::access), "image fails as the model says");
        if (want) check(image == *want, "image", image + " instead of " + *want);
        check(symbol.name() == model.name.value_or("<null>"), "name", symbol.name());
    }

    void make_terminal(Input& in) {
        const std::string text = in.name();
        add_symbol({+std::string_view(text), {}, {}}, {kind_type::terminal, text, {}});
    }

    void make_rule_symbol(Input& in) {
        if (in.below(2) == 0) {
            const auto rule = raw_form::allocate<selection::token_type>();
            add_symbol({rule, rule, {}}, {kind_type::selection, std::nullopt, {}});
        } else {
            const auto rule = raw_form::allocate<sequence::token_type>();
            add_symbol({rule, {}, rule}, {kind_type::sequence, std::nullopt, {}});
        }
    }

    // Two references into a new value: `&`, `/` or `or`. Null references
    // are stored as given.
    void compose(Input& in) {
        const slot_type left = pick_slot(in);
        const slot_type right = pick_slot(in);
        const std::size_t operation = in.below(3);
        value_slot_type& target = pick_value(in);
        const model_header_type list = *model_add(right.number, *model_add(left.number, {}));
        if (operation == 0) {
            target = {left.ref & right.ref, {kind_type::sequence, std::nullopt, list}};
        } else {
            target = {operation == 1 ? left.ref / right.ref : (left.ref or right.ref),
                      {kind_type::selection, std::nullopt, list}};
        }
    }

    // A sequence, held as a value or as a symbol, continued by `&`.
    void extend(Input& in) {
        const sequence::token_type* left = nullptr;
        const model_symbol_type* left_model = nullptr;
        if (in.below(2) == 0) {
            value_slot_type& source = pick_value(in);
            left = std::get_if<sequence::token_type>(&source.value);
            left_model = &source.model;
        } else {
            const slot_type& source = pick_slot(in);
            if (!source.sequence.is_null()) left = &*source.sequence;
            if (source.number != null_symbol) left_model = &model_[static_cast<std::size_t>(source.number)];
        }
        const slot_type right = pick_slot(in);
        value_slot_type& target = pick_value(in);
        if (left == nullptr) return;

        const std::optional<model_header_type> list = model_add(right.number, left_model->list);
        const model_symbol_type result{kind_type::sequence, left_model->name, list.value_or(model_header_type{})};
        std::optional<sequence::token_type> made;
        const failure_kind failure = outcome_of([&] { made = *left & right.ref; });
        check(failure == (list ? failure_kind::none : failure_kind::extension), "extension fails as the model says");
        if (made) target = {*made, result};
    }

    // The symbol form of `/`: a clone of any symbol or value, then a reference.
    void clone_alternative(Input& in) {
        const bool from_value = in.below(2) == 0;
        const value_slot_type& source_value = pick_value(in);
        const slot_type source_slot = pick_slot(in);
        const slot_type right = pick_slot(in);
        value_slot_type& target = pick_value(in);

        model_symbol_type clone_model;
        std::optional<selection::token_type> made;
        failure_kind failure = failure_kind::none;
        if (from_value) {
            const raw_form::token_type* source = symbol_in(source_value.value);
            if (source == nullptr) return;
            clone_model = source_value.model;
            failure = outcome_of([&] { made = *source / right.ref; });
        } else {
            if (source_slot.number != null_symbol) clone_model = model_[static_cast<std::size_t>(source_slot.number)];
            failure = outcome_of([&] { made = *source_slot.ref / right.ref; });
        }
        const bool must_fail = !from_value && source_slot.number == null_symbol;
        check(failure == (must_fail ? failure_kind::access : failure_kind::none), "clone fails as the model says");
        if (!made) return;

        // The clone is reached only as the first member; it gets a slot of its own.
        const token_access_type clone = lists::item(lists::first(made->list()));
        const int clone_number = static_cast<int>(model_.size());
        add_symbol({clone, {}, {}}, clone_model);
        target = {*made, {kind_type::selection, std::nullopt, *model_add(right.number, *model_add(clone_number, {}))}};
        const raw_form::token_type& cloned = *clone;
        check(cloned.name_text().is_null() == !clone_model.name.has_value(), "the clone keeps the name");
    }

    void name(Input& in) {
        const value_slot_type& source = pick_value(in);
        const std::string text = in.name();
        const model_symbol_type model{source.model.kind, text, source.model.list};
        if (const auto* choice = std::get_if<selection::token_type>(&source.value)) {
            const selection::token_access_type named = *choice + text;
            check(selection::copy(named) == named, "copy gives the same reference");
            add_symbol({named, named, {}}, model);
        } else if (const auto* sequence = std::get_if<sequence::token_type>(&source.value)) {
            const sequence::token_access_type named = *sequence + text;
            check(sequence::copy(named) == named, "copy gives the same reference");
            add_symbol({named, {}, named}, model);
        }
    }

    void assign(Input& in) {
        const slot_type target = pick_slot(in);
        const slot_type source = pick_slot(in);
        failure_kind want = failure_kind::none;
        if (target.number == null_symbol || source.number == null_symbol) {
            want = failure_kind::access;
        } else if (model_[static_cast<std::size_t>(target.number)].kind !=
                   model_[static_cast<std::size_t>(source.number)].kind) {
            want = failure_kind::tag;
        }
        const failure_kind failure = outcome_of([&] { raw_form::assign(target.ref, source.ref); });
        check(failure == want, "assignment fails as the model says");
        if (want == failure_kind::none) {
            model_[static_cast<std::size_t>(target.number)] = model_[static_cast<std::size_t>(source.number)];
        }
    }

    void render_symbol(Input& in) {
        const slot_type slot = pick_slot(in);
        if (slot.number == null_symbol) {
            check(outcome_of([&] { (void)slot.ref->image(); }) == failure_kind::access, "a null reference fails");
            return;
        }
        check_rendering(*slot.ref, model_[static_cast<std::size_t>(slot.number)]);
    }

    void render_value(Input& in) {
        const value_slot_type& source = pick_value(in);
        if (const raw_form::token_type* symbol = symbol_in(source.value)) check_rendering(*symbol, source.model);
    }

    // Walks a composite's chain with the lists interface: the members must
    // be the model's, by identity, and the walk must end where it does.
    void walk(Input& in) {
        const slot_type slot = pick_slot(in);
        if (slot.number == null_symbol) return;
        const model_symbol_type& model = model_[static_cast<std::size_t>(slot.number)];
        if (model.kind == kind_type::terminal) return;
        const std::vector<int> none;
        const std::vector<int>& members = model.list.chain ? model.list.chain->members : none;

        lists::cursor_type cursor = lists::first(raw_form::readers::members(*slot.ref));
        for (const int member : members) {
            check(!lists::is_null(cursor), "the walk ends early");
            const token_access_type item = lists::item(cursor);
            check(member == null_symbol ? item.is_null() : item == refs_[static_cast<std::size_t>(member)],
                  "a member of the walk");
            cursor = lists::next(cursor);
        }
        check(lists::is_null(cursor), "the walk goes on too long");
        check(lists::is_null(lists::next(cursor)), "after the end comes the end");
        check(outcome_of([&] { (void)lists::item(cursor); }) == failure_kind::access, "no item at the end");
    }

    void compare_identities(Input& in) {
        const slot_type a = pick_slot(in);
        const slot_type b = pick_slot(in);
        check((a.ref == b.ref) == (a.number == b.number), "references compare by identity");
    }

    std::vector<model_symbol_type> model_;
    std::vector<token_access_type> refs_;  // by symbol number
    std::vector<slot_type> slots_;
    std::vector<value_slot_type> values_;
};

}  // namespace fuzz::raw_form_model
