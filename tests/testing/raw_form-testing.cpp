#include "testing/raw_form-testing.hpp"

#include "raw_form/raw_form-free_store.hpp"

namespace raw_form {

void testing::release_free_store() noexcept { free_store_type::release(); }

}  // namespace raw_form
