// Lists of handles, and what the two composite kinds share.
//
// A list holds handles by value: copying it copies the handles, never the
// symbols they designate, and the store gets no new entry. A position walks
// a list the way the composite kinds read their members. The lists of the
// composite kinds are in the store's memory.
#pragma once

#include <list>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>

#include "managed_form/managed_form-pointers.hpp"
#include "managed_form/managed_form.hpp"

namespace managed_form::lists {

using list = std::pmr::list<pointers::pointer_type>;

// A place in a list: at one of its handles, or at no handle.
class position_type {
public:
    position_type() noexcept = default;  // no handle

private:
    friend position_type first(const list&) noexcept;
    friend bool has_element(position_type) noexcept;
    friend pointers::pointer_type element(position_type);
    friend position_type next(position_type) noexcept;

    position_type(const list* container, list::const_iterator at) noexcept : container_(container), at_(at) {}

    const list* container_ = nullptr;
    list::const_iterator at_;  // meaningful only with a container
};

void append(list& container, pointers::pointer_type handle);

// The first handle's position; no handle for an empty list.
position_type first(const list& container) noexcept;

bool has_element(position_type position) noexcept;

// The handle at `position`; no_element_error_type when there is none.
pointers::pointer_type element(position_type position);

// The following position; no handle after the last, and after no handle.
position_type next(position_type position) noexcept;

// The names of the symbols stored behind the handles, as they are stored
// now, joined by `separator`. A member shows its own name only, so rendering
// never descends into it.
std::string join_names(const list& members, std::string_view separator);

// What the two composite kinds share: a symbol holding a list of member
// handles, rendered as their names joined by Kind::separator. Kind derives
// from composite_type<Kind> and names its separator.
template <class Kind>
class composite_type : public token_type {
public:
    composite_type() : list_(&pointers::memory()) {}  // no name, no members

    // A copy's members are in the store's memory, wherever the original's are.
    composite_type(const composite_type& other) : token_type(other), list_(other.list_, &pointers::memory()) {}
    composite_type(composite_type&&) noexcept = default;
    composite_type& operator=(const composite_type&) = default;
    composite_type& operator=(composite_type&&) noexcept = default;
    ~composite_type() override = default;

    std::string image() const override { return join_names(list_, Kind::separator); }
    symbol_pointer_type clone(std::pmr::memory_resource& memory) const override {
        return make_symbol<Kind>(memory, static_cast<const Kind&>(*this));
    }

    const lists::list& list() const noexcept { return list_; }
    void append(pointers::pointer_type member) { lists::append(list_, member); }

    // Stores a copy of `left` named `name` and returns its handle; left's own
    // name is not used, and left does not change.
    friend pointers::pointer_type operator+(const Kind& left, std::string_view name) {
        return pointers::new_pointer(Kind(std::string(name), left.list_));
    }

    // The same for a value that is not used again: its members move into
    // the store.
    friend pointers::pointer_type operator+(Kind&& left, std::string_view name) {
        return pointers::new_pointer(Kind(std::string(name), std::move(left.list_)));
    }

protected:
    composite_type(std::string name, lists::list members)
        : token_type(std::move(name)), list_(std::move(members), &pointers::memory()) {}

private:
    lists::list list_;
};

}  // namespace managed_form::lists
