#include "testing/raw_form-testing.hpp"

#include "raw_form/raw_form.hpp"

namespace raw_form {

void testing::release_free_store() noexcept { detail::free_store().release(); }

}  // namespace raw_form
