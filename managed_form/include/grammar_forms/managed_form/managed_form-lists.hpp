// Lists of handles, and what the two composite kinds share.
//
// A list holds handles by value: copying it copies the handles, never the
// symbols they designate, and the store gets no new entry. A position walks
// a list the way the composite kinds read their members. A list, like the
// composite that holds it, is a value: its nodes are its own, blocks of
// pointers::node_pool given back when it goes.
//
// Example:
//   namespace lists = managed_form::lists;
//   using namespace managed_form::operators;
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   const managed_form::pointers::pointer_type a = managed_form::pointers::new_pointer(+"a"sv);
//   lists::list members{a};
//   lists::append(members, a);
//   for (lists::position_type at = lists::first(members); lists::has_element(at); at = lists::next(at)) {
//       (void)managed_form::pointers::constant_reference(lists::element(at)).name();
//   }
//   const std::string text = lists::join_names(members, " ");  // "a a"
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/runtime/attributes.hpp"
#include "grammar_forms/runtime/failure.hpp"

namespace managed_form::lists {

// The standard list of handles, its nodes from the pointers unit's pool.
using handles_type = std::list<pointers::pointer_type, pointers::node_allocator_type<pointers::pointer_type>>;

class position_type;

// A position follows the list it was made from, and that list keeps an
// epoch that moves on whenever its nodes may go: when the list is moved
// from (its nodes go to the list moved into), assigned another list, or
// cleared; so also when the composite holding it is. A position made before
// such a change raises stale_position_error_type when it is next used, and
// never reads a node. Appending changes no epoch, nor does assigning a list
// to itself: a position stays where it was, and one past the last handle
// stays past it. A position into a list that no longer exists (destroyed,
// or with the composite or store entry that held it) is undefined to use,
// as for any standard container.
//
// The list of handles: the standard list, and the epoch its positions are
// checked against. Its iterators are the standard list's, with the standard
// list's rules; positions are the checked way through it.
class list {
public:
    using const_iterator = handles_type::const_iterator;

    list() noexcept = default;  // empty
    list(std::initializer_list<pointers::pointer_type> handles)
        : handles_(handles.size() == 0 ? nullptr : made(handles)) {}

    list(const list& other) : handles_(other.empty() ? nullptr : made(*other.handles_)) {}
    // The nodes go to the new list; `other` is left empty, its positions stale.
    list(list&& other) noexcept : handles_(std::exchange(other.handles_, nullptr)) { other.move_on(); }
    // The old nodes go, whichever way: every position made before is stale.
    // The epoch moves on (move_on()), not to `other`'s. Should the copy not
    // be had, the list is as it was.
    // cppcheck-suppress operatorEqVarError
    list& operator=(const list& other) {
        if (this != &other) {
            handles_type* copy = other.empty() ? nullptr : made(*other.handles_);
            release(std::exchange(handles_, copy));
            move_on();
        }
        return *this;
    }
    // cppcheck-suppress operatorEqVarError
    list& operator=(list&& other) noexcept {
        if (this != &other) {
            release(std::exchange(handles_, std::exchange(other.handles_, nullptr)));
            move_on();
            other.move_on();
        }
        return *this;
    }
    ~list() { release(handles_); }

    // Every position made before is stale.
    void clear() noexcept {
        release(std::exchange(handles_, nullptr));
        move_on();
    }

    [[nodiscard]] std::size_t size() const noexcept { return handles_ == nullptr ? 0 : handles_->size(); }
    [[nodiscard]] bool empty() const noexcept { return handles_ == nullptr; }
    [[nodiscard]] const_iterator begin() const noexcept { return (empty() ? no_handles() : *handles_).begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return (empty() ? no_handles() : *handles_).end(); }

    // The same handles in the same order.
    friend bool operator==(const list& left, const list& right) {
        return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin());
    }

private:
    friend void append(list&, pointers::pointer_type);
    friend position_type first(const list&) noexcept;
    friend bool has_element(position_type);
    friend position_type next(position_type);

    // The standard list itself is a block of the pool, made with its first
    // node, so that moving a list moves one pointer and touches no node.
    template <class... Arguments>
    static handles_type* made(const Arguments&... arguments) {
        static_assert(sizeof(handles_type) <= pointers::node_pool_type::block_size &&
                      alignof(handles_type) <= alignof(std::max_align_t));
        // Given back, should the list's nodes not be had.
        class block_type {
        public:
            explicit block_type(void* block) noexcept : had(block) {}
            block_type(const block_type&) = delete;
            block_type& operator=(const block_type&) = delete;
            ~block_type() {
                if (had != nullptr) pointers::node_pool.deallocate(had);
            }
            void* had;
        } block(pointers::node_pool.allocate());
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): a block of the pool, which release() gives back
        auto* handles = ::new (block.had) handles_type(arguments...);  // cppcheck-suppress legacyUninitvar
        block.had = nullptr;
        return handles;
    }
    static void release(handles_type* handles) noexcept {
        if (handles == nullptr) return;
        handles->~handles_type();
        pointers::node_pool.deallocate(handles);
    }
    // What an empty list's iterators are of.
    static const handles_type& no_handles() noexcept;

    void move_on() noexcept { ++epoch_; }

    handles_type* handles_ = nullptr;  // null when empty
    std::uint64_t epoch_ = 0;          // one thread, 64 bits: it does not wrap
};

// A place in a list: at one of its handles, or at no handle.
class position_type {
public:
    position_type() noexcept = default;  // no handle

private:
    friend position_type first(const list&) noexcept;
    friend bool has_element(position_type);
    friend pointers::pointer_type element(position_type);
    friend position_type next(position_type);

    position_type(const list* container, std::uint64_t epoch, list::const_iterator at) noexcept
        : container_(container), epoch_(epoch), at_(at) {}

    const list* container_ = nullptr;
    std::uint64_t epoch_ = 0;  // the container's when the position was made
    list::const_iterator at_;  // meaningful only with a container
};

// A position was used after its list was moved from, assigned to or
// cleared.
class stale_position_error_type : public grammar_forms::runtime::failure_type {
public:
    stale_position_error_type() noexcept : failure_type("position of a list changed since it was made") {}
};

// Adds `handle` at the end; positions made before stay valid. Should the
// new node not be had, the list is as it was.
inline void append(list& container, pointers::pointer_type handle) {
    if (container.handles_ != nullptr) {
        container.handles_->push_back(handle);
    } else {
        container.handles_ = list::made(std::size_t{1}, handle);
    }
}

// The first handle's position; no handle for an empty list.
[[nodiscard]] position_type first(const list& container GRAMMAR_FORMS_LIFETIME_BOUND) noexcept;
// A position lasts no longer than its list: none into a temporary one.
position_type first(const list&& container) = delete;

// Whether `position` is at a handle; stale_position_error_type when its list
// changed since it was made.
[[nodiscard]] bool has_element(position_type position);

// The handle at `position`; no_element_error_type when there is none, and
// stale_position_error_type when its list changed since it was made.
[[nodiscard]] pointers::pointer_type element(position_type position);

// The following position; no handle after the last, and after no handle.
// stale_position_error_type when its list changed since it was made.
[[nodiscard]] position_type next(position_type position);

// The names of the symbols stored behind the handles, as they are stored
// now, joined by `separator`. A member shows its own name only, so rendering
// never descends into it.
[[nodiscard]] std::string join_names(const list& members, std::string_view separator);

// What the two composite kinds share: a symbol holding a list of member
// handles, rendered as their names joined by Kind::separator. Kind derives
// from composite_type<Kind> and names its separator. The base is no symbol
// of its own: only a kind derived from it can make or destroy one.
//
// Moving a composite hands its list over, one pointer: it allocates
// nothing, touches no node and cannot fail.
template <class Kind>
// Its destructor is virtual as the root kind's is, and protected so that only
// a kind derived from it destroys one.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class composite_type : public token_type {
public:
    [[nodiscard]] std::string image() const override { return join_names(list_, Kind::separator); }
    // Kind is final: its copies, made as Kind, are whole.
    [[nodiscard]] std::unique_ptr<token_type> clone() const& override {
        static_assert(std::is_final_v<Kind> && std::is_base_of_v<composite_type, Kind>);
        return std::make_unique<Kind>(static_cast<const Kind&>(*this));
    }
    [[nodiscard]] std::unique_ptr<token_type> clone() && override {
        return std::make_unique<Kind>(static_cast<Kind&&>(*this));
    }
    // NOLINTBEGIN(cppcoreguidelines-pro-type-static-cast-downcast): the exact type is checked
    void copy_into(std::unique_ptr<token_type>& target) const override {
        const token_type& held = *target;  // read first: typeid of an expression that dereferences warns
        if (typeid(held) != typeid(Kind)) {
            target = clone();
            return;
        }
        auto& same = static_cast<Kind&>(*target);
        lists::list members(list_);  // what can fail, before the target changes
        // The name: a string's assignment either completes or changes nothing.
        static_cast<token_type&>(same) = static_cast<const token_type&>(*this);
        same.list_ = std::move(members);  // cannot fail
    }
    // NOLINTEND(cppcoreguidelines-pro-type-static-cast-downcast)

    // The composite's own list: it lasts as long as the composite, and its
    // positions until the composite is moved from or assigned to.
    [[nodiscard]] const lists::list& list() const& noexcept GRAMMAR_FORMS_LIFETIME_BOUND { return list_; }
    // The members of a temporary would go with it.
    const lists::list& list() const&& = delete;
    // Should the new node not be had, the members are as they were.
    void append(pointers::pointer_type member) { lists::append(list_, member); }

    // Stores a copy of `left` named `name` and returns its handle; left's own
    // name is not used, and left does not change. The members are copied
    // once, into the list that the stored copy keeps. Outside the store's
    // start-up and clean-up, pointers::not_started_error_type.
    [[nodiscard]] friend pointers::pointer_type operator+(const Kind& left, std::string_view name) {
        return pointers::new_pointer(Kind(std::string(name), left.list_));
    }

    // The same for a value that is not used again: its members move into the
    // store, and are given back should storing fail. A guard gives them back,
    // not a catch: nothing here catches a failure, so that one nothing
    // handles reaches the report with the call chain that raised it.
    [[nodiscard]] friend pointers::pointer_type operator+(Kind&& left, std::string_view name) {
        std::string new_name(name);
        Kind named(std::move(new_name), std::move(left.list_));  // moves alone: nothing can fail
        // new_pointer() takes all of `named` or nothing. Declared after
        // `named`, so it gives the members back before `named` goes.
        const members_lent_type lent(left.list_, named.list_);
        return pointers::new_pointer(std::move(named));
    }

protected:
    // Made, copied and destroyed only as part of its own final kind: a
    // composite_type is never a symbol of its own.
    composite_type() = default;  // no name, no members
    composite_type(const composite_type&) = default;
    composite_type(composite_type&&) noexcept = default;
    composite_type& operator=(const composite_type&) = default;
    composite_type& operator=(composite_type&&) noexcept = default;
    ~composite_type() override = default;

    // By value: the caller's name and members are moved in.
    // cppcheck-suppress passedByValue
    composite_type(std::string name, lists::list members) noexcept
        : token_type(std::move(name)), list_(std::move(members)) {}

private:
    // Members lent from one list to another, given back when it goes.
    class members_lent_type {
    public:
        members_lent_type(lists::list& owner, lists::list& borrower) noexcept : owner_(owner), borrower_(borrower) {}
        // Right both ways: should storing fail, the borrower holds every
        // member; once stored, it holds what moving them into the store left,
        // and the owner is a value used up either way.
        ~members_lent_type() { owner_ = std::move(borrower_); }
        members_lent_type(const members_lent_type&) = delete;
        members_lent_type& operator=(const members_lent_type&) = delete;

    private:
        lists::list& owner_;
        lists::list& borrower_;
    };

    lists::list list_;
};

}  // namespace managed_form::lists
