// Raw symbols: grammar symbols as free-store objects reached through plain,
// non-owning references.
//
// Every symbol, name text and chain node lives in the program's free store
// (raw_form-free_store.hpp), allocated one by one and never released while
// the program runs; nothing owns them. A reference (access_type) owns
// nothing, is compared by identity, and can only be had for an object of
// that free store, so every symbol a reference designates lives until the
// program ends. Following a null reference raises access_error_type instead
// of undefined behaviour. One thread only: nothing here is locked.
//
// Example:
//   using namespace raw_form::operators;
//   const raw_form::token_access_type eof = +"EOF"sv;  // a terminal
//   const raw_form::token_access_type rule = raw_form::allocate<raw_form::token_type>();
//   raw_form::assign(rule, eof);  // the rule takes eof's name and keeps its identity
//   const std::string image = rule->image();  // "EOF"
//
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "grammar_forms/raw_form/raw_form-free_store.hpp"
#include "grammar_forms/runtime/failure.hpp"

namespace raw_form {

template <class T>
class access_type;
class token_type;
using token_access_type = access_type<token_type>;
class assign_key_type;

// The root symbol kind; a terminal is a plain token_type.
class token_type {
public:
    token_type() noexcept = default;
    explicit token_type(text_access_type name) noexcept : name_(name) {}

    // The symbol's full rendering; for the root kind its name, or "<null>".
    [[nodiscard]] virtual std::string image() const;

    // The symbol's own name as the root kind renders it, whatever its kind.
    [[nodiscard]] virtual std::string name() const final;

    // A copy of the whole symbol, of its own kind, in the free store.
    [[nodiscard]] virtual token_access_type clone() const;

    // The reference to the name text; symbols that share a name share it.
    [[nodiscard]] text_access_type name_text() const noexcept { return name_; }

    // Copies the fields of `source`, which is of this symbol's own kind; only
    // assign(), which checks that, has the key to call it.
    virtual void assign_contents(const token_type& source, assign_key_type key);

protected:
    // Copying and assigning through the root kind would slice a composite:
    // clone() and assign() are the ways to copy a symbol of unknown kind.
    token_type(const token_type&) = default;
    token_type& operator=(const token_type&) = default;
    // Not virtual, and out of reach through the root kind: a symbol of the
    // free store is never destroyed, and a composite value only as its own
    // final kind. The class has no friends, which could reach it too.
    ~token_type() = default;

private:
    text_access_type name_;
};

// A new terminal named by a copy of `name`; the empty text is a name too.
[[nodiscard]] token_access_type operator+(std::string_view name);

// What a symbol is: a terminal (the root kind), a selection or a sequence.
enum class kind_type { terminal, selection, sequence };

// A nullable, non-owning reference to a T of the free store, or to an object
// of a kind derived from T.
template <class T>
class access_type {
public:
    constexpr access_type() noexcept = default;
    // Implicit, as for a pointer: from the null literal, and from a reference
    // to a derived kind.
    // cppcheck-suppress noExplicitConstructor
    constexpr access_type(std::nullptr_t) noexcept {}

    template <class U>
        requires std::derived_from<U, T>
    // cppcheck-suppress noExplicitConstructor
    constexpr access_type(access_type<U> other) noexcept : target_(other.target_) {}

    // Raises access_error_type for a null reference.
    [[nodiscard]] T& operator*() const {
        if (target_ == nullptr) detail::raise_access_error();
        return *target_;
    }
    [[nodiscard]] T* operator->() const { return &**this; }

    [[nodiscard]] constexpr bool is_null() const noexcept { return target_ == nullptr; }

    friend constexpr bool operator==(access_type, access_type) noexcept = default;

private:
    constexpr explicit access_type(T* target) noexcept : target_(target) {}

    template <class>
    friend class access_type;
    template <class U, class... Arguments>
    friend access_type<U> allocate(Arguments&&...);
    friend struct std::hash<access_type>;

    T* target_ = nullptr;
};

}  // namespace raw_form

// A reference hashes by the object it designates, as == compares it: the key
// of a map from a symbol's identity, as a parse's memo keeps one.
template <class T>
struct std::hash<raw_form::access_type<T>> {
    [[nodiscard]] std::size_t operator()(raw_form::access_type<T> reference) const noexcept {
        return std::hash<const T*>()(reference.target_);
    }
};

namespace raw_form {

// A new object of the free store, made from `arguments`: the only way to a
// reference that designates something.
template <class T, class... Arguments>
[[nodiscard]] access_type<T> allocate(Arguments&&... arguments) {
    void* memory = program_free_store().allocate(sizeof(T), alignof(T));
    // Should the object's construction fail, its memory stays unused in the
    // free store, like all of the free store until the process ends.
    return access_type<T>(::new (memory) T(std::forward<Arguments>(arguments)...));
}

// Content assignment: `target` takes the fields of `source` and keeps its
// identity. Raises tag_error_type, leaving `target` unchanged, when the two
// are of different kinds, and access_error_type for a null one.
void assign(token_access_type target, token_access_type source);

// What assign() alone can make, and assign_contents() asks for: contents are
// copied only after assign() has checked that both symbols are of one kind.
class assign_key_type {
    assign_key_type() noexcept = default;
    friend void assign(token_access_type, token_access_type);
};

// A null reference, to a symbol, a chain node or a name text, was followed.
class access_error_type : public grammar_forms::runtime::failure_type {
public:
    access_error_type() noexcept : failure_type("access check failed") {}
};

// Contents were assigned between symbols of different kinds.
class tag_error_type : public grammar_forms::runtime::failure_type {
public:
    tag_error_type() noexcept : failure_type("tag check failed") {}
};

// The form's operators, for a using-directive: `using namespace
// raw_form::operators;` brings in those of the headers included (prefix `+`
// here, `/` and `or` with raw_form-selection.hpp, `&` with
// raw_form-sequence.hpp). Infix `+`, which names a composite value, is found
// through its operand and needs none.
namespace operators {
using raw_form::operator+;
}  // namespace operators

}  // namespace raw_form
