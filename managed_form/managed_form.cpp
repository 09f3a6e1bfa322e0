#include "grammar_forms/managed_form/managed_form.hpp"

#include <typeinfo>
#include <utility>

namespace managed_form {

std::string token_type::image() const { return name_.empty() ? "<null>" : name_; }

// The qualified call bypasses virtual dispatch, so a composite gives its own name, not its joined
// members.
std::string token_type::name() const { return token_type::image(); }

std::unique_ptr<token_type> token_type::clone() const& { return std::make_unique<token_type>(*this); }

std::unique_ptr<token_type> token_type::clone() && { return std::make_unique<token_type>(std::move(*this)); }

void token_type::copy_into(std::unique_ptr<token_type>& target) const {
    const token_type& held = *target;  // read first: typeid of an expression that dereferences warns
    if (typeid(held) != typeid(token_type)) {
        target = clone();
        return;
    }
    token_type copy(*this);     // what can fail, before the target changes
    *target = std::move(copy);  // cannot fail
}

token_type constructors::operator+(std::string_view name) { return token_type(std::string(name)); }

}  // namespace managed_form
