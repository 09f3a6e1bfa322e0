// The handle-based units checked against a model of the store: what the
// fuzzer and the small-scope check share.
//
// harness_type reads operations from an Input (the fuzzer's bytes, or a
// small-scope enumeration of every choice) and runs them on the units'
// interface: store terminals and placeholders, compose with `&` and `/`,
// name into the store, store a composite as it is, fetch copies, tie by
// replace_element, render, start the store again, and the misuses with a
// named failure: an empty handle where an entry is needed, and a handle of a
// store released since. Every rendering and every failure is
// checked against the model, in which the store is a list of records whose
// members are entry numbers; after every failed operation the store must be
// as it was.
//
// Input has below(bound), a number below `bound`, and name(), a text. The
// host starts the program's units before the harness is made and cleans
// them up after it has gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include "fuzz_input.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-readers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "testing/managed_form-testing.hpp"

namespace fuzz::managed_form_model {

using fuzz::check;
using managed_form::token_type;
using managed_form::pointers::pointer_type;
using managed_form::selection::operator/;
using managed_form::sequence::operator&;
using namespace managed_form::constructors;
namespace lists = managed_form::lists;
namespace pointers = managed_form::pointers;
namespace selection = managed_form::selection;
namespace sequence = managed_form::sequence;

// The model.

enum class kind_type { terminal, selection, sequence };

// What a handle designates besides an entry of the store: nothing, or an
// entry of a store released since.
inline constexpr int no_entry = -1;
inline constexpr int released_entry = -2;

struct model_symbol_type {
    kind_type kind = kind_type::terminal;
    std::string name;
    std::vector<int> members;  // entry numbers, no_entry or released_entry
    friend bool operator==(const model_symbol_type&, const model_symbol_type&) = default;
};

enum class failure_kind { none, no_element, released };

// The failure reading a handle to `entry` raises.
inline failure_kind failure_of_reading(int entry) {
    if (entry == no_entry) return failure_kind::no_element;
    return entry == released_entry ? failure_kind::released : failure_kind::none;
}

// Runs `action` and tells which of the store's failures, the only failures
// these units have, it raised.
template <class Action>
inline failure_kind outcome_of(Action action) {
    try {
        action();
    } catch (const pointers::no_element_error_type&) {
        return failure_kind::no_element;
    } catch (const pointers::released_store_error_type&) {
        return failure_kind::released;
    } catch (const grammar_forms::runtime::failure_type& failure) {
        check(false, "unknown failure", failure.what());
    }
    return failure_kind::none;
}

using value_type = std::variant<std::monostate, selection::token_type, sequence::token_type>;

template <class Input>
class harness_type {
public:
    // `value_slots` composite values are held at a time: few make a small
    // scope, more let a fuzzer keep more at hand.
    explicit harness_type(std::size_t value_slots) : values_(value_slots) {
        handles_.push_back({});  // handle 0 is the empty handle
    }

    void step(Input& in) {
        switch (in.below(11)) {
            case 0: store_terminal(in); break;
            case 1: store_placeholder(); break;
            case 2: compose(in); break;
            case 3: extend(in); break;
            case 4: name(in); break;
            case 5: store_value(in); break;
            case 6: replace(in); break;
            case 7: fetch(in); break;
            case 8: render_value(in); break;
            case 9: fetch_as_value(in); break;
            default: start_again(); break;
        }
    }

    // The store as check_store() checks it, and every value held, rendered
    // and checked against the model: what a host that checks after every
    // step calls.
    void check_everything() const {
        check_store();
        for (const value_slot_type& slot : values_) {
            if (const auto* choice = std::get_if<selection::token_type>(&slot.value)) {
                check_rendering(*choice, slot.model);
            } else if (const auto* sequence = std::get_if<sequence::token_type>(&slot.value)) {
                check_rendering(*sequence, slot.model);
            }
        }
    }

    // The store, entry by entry, must be the model's.
    void check_store() const {
        const std::vector<pointer_type> entries = pointers::inspection::entries();
        check(entries.size() == store_.size(), "the number of entries");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            model_symbol_type want = store_[i];
            if (want.name.empty()) want.name = "<null>";
            check(model_of(entries[i], entries) == want, "an entry of the store");
        }
    }

private:
    struct handle_slot_type {
        pointer_type handle;
        int entry = no_entry;
    };

    struct value_slot_type {
        value_type value;
        model_symbol_type model;
    };

    // The symbol stored behind `entry` as the model describes it, read
    // through the readers, its name as rendered.
    static model_symbol_type model_of(pointer_type entry, const std::vector<pointer_type>& entries) {
        const token_type& symbol = pointers::constant_reference(entry);
        const lists::list* members = nullptr;
        model_symbol_type model;
        switch (managed_form::readers::kind(entry)) {
            case managed_form::kind_type::selection:
                model.kind = kind_type::selection;
                members = &managed_form::readers::member_list(entry);
                break;
            case managed_form::kind_type::sequence:
                model.kind = kind_type::sequence;
                members = &managed_form::readers::member_list(entry);
                break;
            case managed_form::kind_type::terminal:
                check(typeid(symbol) == typeid(token_type), "a symbol of an unknown kind");
                check(managed_form::readers::member_list(entry).empty(), "a terminal with members");
                break;
        }
        model.name = symbol.name();  // as rendered: an empty name shows as "<null>"
        if (members != nullptr) {
            for (const pointer_type member : *members) {
                int number = no_entry;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (entries[i] == member) number = static_cast<int>(i);
                }
                // Outside the store: empty, or of a store released since.
                if (number == no_entry && member != pointer_type()) number = released_entry;
                model.members.push_back(number);
            }
        }
        return model;
    }

    handle_slot_type pick_handle(Input& in) const { return handles_[in.below(handles_.size())]; }
    value_slot_type& pick_value(Input& in) { return values_[in.below(values_.size())]; }

    void add_entry(pointer_type handle, model_symbol_type model) {
        store_.push_back(std::move(model));
        if (handles_.size() < 64) handles_.push_back({handle, static_cast<int>(store_.size()) - 1});
    }

    // The rendering the model expects, or the failure of the first member
    // that cannot be read.
    std::variant<std::string, failure_kind> model_image(const model_symbol_type& symbol) const {
        if (symbol.kind == kind_type::terminal) return symbol.name.empty() ? "<null>" : symbol.name;
        const std::string_view separator = symbol.kind == kind_type::selection ? " | " : " ";
        std::string text;
        for (std::size_t i = 0; i < symbol.members.size(); ++i) {
            if (const failure_kind failure = failure_of_reading(symbol.members[i]); failure != failure_kind::none) {
                return failure;
            }
            if (i != 0) text += separator;
            const std::string& member_name = store_[static_cast<std::size_t>(symbol.members[i])].name;
            text += member_name.empty() ? "<null>" : member_name;
        }
        return text;
    }

    void check_rendering(const token_type& symbol, const model_symbol_type& model) const {
        const std::variant<std::string, failure_kind> want = model_image(model);
        const auto* want_image = std::get_if<std::string>(&want);
        std::string image;
        check(outcome_of([&] { image = symbol.image(); }) ==
                  (want_image != nullptr ? failure_kind::none : std::get<failure_kind>(want)),
              "image fails as the model says");
        if (want_image != nullptr) check(image == *want_image, "image", image + " instead of " + *want_image);
        check(symbol.name() == (model.name.empty() ? "<null>" : model.name), "name", symbol.name());
    }

    void store_terminal(Input& in) {
        const std::string text = in.name();
        add_entry(pointers::new_pointer(+text), {kind_type::terminal, text, {}});
    }

    void store_placeholder() {
        add_entry(pointers::new_pointer(selection::null_selection()), {kind_type::selection, "", {}});
    }

    // Two handles into a new value: `&` looks at its left handle, `/` at
    // neither.
    void compose(Input& in) {
        const handle_slot_type left = pick_handle(in);
        const handle_slot_type right = pick_handle(in);
        const bool alternatives = in.below(2) == 0;
        value_slot_type& target = pick_value(in);
        if (alternatives) {
            target = {left.handle / right.handle, {kind_type::selection, "", {left.entry, right.entry}}};
            return;
        }
        const failure_kind failure = failure_of_reading(left.entry);
        model_symbol_type want{kind_type::sequence, "", {left.entry, right.entry}};
        if (failure == failure_kind::none && store_[static_cast<std::size_t>(left.entry)].kind == kind_type::sequence) {
            want = store_[static_cast<std::size_t>(left.entry)];
            want.members.push_back(right.entry);
        }
        std::optional<sequence::token_type> made;
        check(outcome_of([&] { made = left.handle & right.handle; }) == failure, "composition fails as the model says");
        if (made) {
            target = {*made, want};
        } else {
            check_store();
        }
    }

    // A sequence value continued by `&`: kept as it was, or used up.
    void extend(Input& in) {
        value_slot_type& source = pick_value(in);
        const handle_slot_type right = pick_handle(in);
        const bool used_up = in.below(2) == 0;
        value_slot_type& target = pick_value(in);
        auto* left = std::get_if<sequence::token_type>(&source.value);
        if (left == nullptr) return;
        model_symbol_type want = source.model;
        want.members.push_back(right.entry);
        if (!used_up) {
            target = {*left & right.handle, want};
            return;
        }
        sequence::token_type made = std::move(*left) & right.handle;
        source = {};
        target = {std::move(made), want};
    }

    // A value named into the store: kept as it was, or used up.
    void name(Input& in) {
        value_slot_type& source = pick_value(in);
        const std::string text = in.name();
        const bool used_up = in.below(2) == 0;
        model_symbol_type want = source.model;
        want.name = text;
        if (auto* choice = std::get_if<selection::token_type>(&source.value)) {
            add_entry(used_up ? std::move(*choice) + text : *choice + text, want);
        } else if (auto* sequence = std::get_if<sequence::token_type>(&source.value)) {
            add_entry(used_up ? std::move(*sequence) + text : *sequence + text, want);
        }
        if (used_up) source = {};
    }

    void store_value(Input& in) {
        const value_slot_type& source = pick_value(in);
        if (const auto* choice = std::get_if<selection::token_type>(&source.value)) {
            add_entry(pointers::new_pointer(*choice), source.model);
        } else if (const auto* sequence = std::get_if<sequence::token_type>(&source.value)) {
            add_entry(pointers::new_pointer(*sequence), source.model);
        }
    }

    void replace(Input& in) {
        const handle_slot_type target = pick_handle(in);
        const handle_slot_type source = pick_handle(in);
        // The symbol to copy is read first.
        failure_kind failure = failure_of_reading(source.entry);
        if (failure == failure_kind::none) failure = failure_of_reading(target.entry);
        check(outcome_of([&] { pointers::replace_element(target.handle, source.handle); }) == failure,
              "replacement fails as the model says");
        if (failure != failure_kind::none) {
            check_store();
        } else {
            store_[static_cast<std::size_t>(target.entry)] = store_[static_cast<std::size_t>(source.entry)];
        }
    }

    void fetch(Input& in) {
        const handle_slot_type slot = pick_handle(in);
        std::unique_ptr<token_type> copy;
        check(outcome_of([&] { copy = pointers::element(slot.handle); }) == failure_of_reading(slot.entry),
              "fetching fails as the model says");
        if (!copy) {
            check_store();
            return;
        }
        check_rendering(*copy, store_[static_cast<std::size_t>(slot.entry)]);
    }

    void render_value(Input& in) {
        const value_slot_type& source = pick_value(in);
        if (const auto* choice = std::get_if<selection::token_type>(&source.value)) {
            check_rendering(*choice, source.model);
        } else if (const auto* sequence = std::get_if<sequence::token_type>(&source.value)) {
            check_rendering(*sequence, source.model);
        }
    }

    // A stored composite fetched as a value of its own kind.
    void fetch_as_value(Input& in) {
        const handle_slot_type slot = pick_handle(in);
        value_slot_type& target = pick_value(in);
        if (slot.entry < 0) return;
        const std::unique_ptr<token_type> copy = pointers::element(slot.handle);
        const model_symbol_type& model = store_[static_cast<std::size_t>(slot.entry)];
        if (const auto* choice = dynamic_cast<const selection::token_type*>(copy.get())) target = {*choice, model};
        if (const auto* sequence = dynamic_cast<const sequence::token_type*>(copy.get())) target = {*sequence, model};
    }

    // The store released and started again, null_selection with it: every
    // handle held so far is one of a released store.
    void start_again() {
        const std::span<const grammar_forms::runtime::unit_type> units = managed_form::run::units();
        for (std::size_t i = units.size(); i-- > 0;) units[i].clean_up();
        for (const grammar_forms::runtime::unit_type& unit : units) unit.start_up();
        const auto released = [](int& entry) {
            if (entry >= 0) entry = released_entry;
        };
        for (handle_slot_type& slot : handles_) released(slot.entry);
        for (value_slot_type& slot : values_) {
            for (int& member : slot.model.members) released(member);
        }
        store_.clear();
    }

    std::vector<model_symbol_type> store_;
    std::vector<handle_slot_type> handles_;
    std::vector<value_slot_type> values_;
};

}  // namespace fuzz::managed_form_model
