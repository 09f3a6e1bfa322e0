#include "managed_form/managed_form.hpp"

namespace managed_form {

std::string token_type::image() const { return name_.empty() ? "<null>" : name_; }

std::string token_type::name() const { return token_type::image(); }

symbol_pointer_type token_type::clone(std::pmr::memory_resource& memory) const {
    return make_symbol<token_type>(memory, *this);
}

void symbol_deleter_type::operator()(token_type* symbol) const noexcept {
    void* const whole = dynamic_cast<void*>(symbol);  // where the symbol's own kind begins
    std::destroy_at(symbol);
    memory_->deallocate(whole, size_, alignment_);
}

token_type constructors::operator+(std::string_view name) { return token_type(std::string(name)); }

}  // namespace managed_form
