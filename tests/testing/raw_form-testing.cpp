#include "testing/raw_form-testing.hpp"

#include <memory>

#include "grammar_forms/raw_form/raw_form-free_store.hpp"

namespace raw_form {

// The program's store, which nothing else destroys, ended and begun again.
void testing::release_free_store() noexcept {
    free_store_type& store = program_free_store();
    std::destroy_at(&store);
    std::construct_at(&store);
}

}  // namespace raw_form
