// Managed symbols: grammar symbols as values.
//
// A symbol owns its name and is copied and destroyed like any value: what it
// holds on the heap or in the store's pool (a long name, a composite's
// member nodes) is its own, and goes back when it is destroyed, wherever it
// lives. It never refers to another symbol by address, only through the
// store's handles. A symbol known only through the root kind is copied whole
// with clone(), which keeps its dynamic kind and all its fields. A terminal is a plain token_type.
//
// Example:
//   using namespace managed_form::operators;
//   const managed_form::token_type eof = +"EOF"sv;
//   const std::unique_ptr<managed_form::token_type> copy = eof.clone();
//   const std::string shown = copy->name() + " " + managed_form::token_type().name();  // "EOF <null>"
//
// One thread only: nothing here is locked.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "grammar_forms/runtime/failure.hpp"  // for its refusal of a build without RTTI or exceptions

namespace managed_form {

class token_type;

// A kind derived from the root kind, not the root kind itself.
template <class Kind>
concept derived_kind_of_token =
    std::derived_from<std::remove_cvref_t<Kind>, token_type> && !std::same_as<std::remove_cvref_t<Kind>, token_type>;

namespace constructors {
[[nodiscard]] token_type operator+(std::string_view name);
}  // namespace constructors

// The root symbol kind; a terminal is a plain token_type.
class token_type {
public:
    token_type() = default;  // no name

    // The symbol's full rendering; for the root kind its name, or "<null>".
    [[nodiscard]] virtual std::string image() const;

    // The symbol's own name as the root kind renders it, whatever its kind.
    [[nodiscard]] virtual std::string name() const final;

    // A copy of the whole symbol, of its own dynamic kind, owned by the caller.
    [[nodiscard]] virtual std::unique_ptr<token_type> clone() const&;
    // The same, with this symbol's fields moved into the copy: the copy's own
    // storage is allocated first, then the fields move, which cannot fail, so
    // a failure leaves this symbol as it was. Every kind overrides both
    // clones, or its copies are sliced to the kind that does.
    [[nodiscard]] virtual std::unique_ptr<token_type> clone() &&;
    // Puts a copy of this symbol into `target`, never null: into the symbol
    // there when it is of this symbol's own kind (no new symbol), else as a
    // new symbol, the old one freed once the copy is in place. A failure
    // leaves `target` as it was. Every kind overrides it with its clones.
    virtual void copy_into(std::unique_ptr<token_type>& target) const;

    virtual ~token_type() = default;

    token_type(const token_type&) = default;
    token_type(token_type&&) noexcept = default;
    token_type& operator=(const token_type&) = default;
    // A symbol moved into itself stays as it was: a composite's defaulted
    // move passes its root part here, and its list keeps itself too.
    token_type& operator=(token_type&& other) noexcept {
        if (this != &other) name_ = std::move(other.name_);
        return *this;
    }

    // Copying or moving a derived kind's value into the root kind would
    // slice it to its name alone, so it does not compile: clone() copies
    // whole, and a reference to the root kind passes a symbol of any kind.
    // A derived kind's own copies, defaulted or passing their root part as a
    // token_type, compile. What is first bound to a reference to the root
    // kind is a token_type to the compiler, and copies as one: a composite
    // given to std::vector<token_type>::push_back is sliced still.
    template <derived_kind_of_token Kind>
    token_type(Kind&&) = delete;  // NOLINT(bugprone-forwarding-reference-overload): deleted, so it only refuses
    template <derived_kind_of_token Kind>
    token_type& operator=(Kind&&) = delete;

protected:
    // By value: the caller's string is moved in.
    // cppcheck-suppress passedByValue
    explicit token_type(std::string name) noexcept : name_(std::move(name)) {}

private:
    friend token_type constructors::operator+(std::string_view);

    std::string name_;  // empty for a symbol without a name
};

namespace constructors {
// A new terminal whose name is `name`, character for character.
[[nodiscard]] token_type operator+(std::string_view name);
}  // namespace constructors

// The form's operators, for a using-directive: `using namespace
// managed_form::operators;` brings in those of the headers included (prefix
// `+` here, `/` with managed_form-selection.hpp, `&` with
// managed_form-sequence.hpp). Infix `+`, which names a composite, is found
// through its operand and needs none.
namespace operators {
using constructors::operator+;
}  // namespace operators

// What a symbol is: a terminal (the root kind), a selection or a sequence.
enum class kind_type { terminal, selection, sequence };

}  // namespace managed_form
