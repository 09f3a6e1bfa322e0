#include "testing/managed_form-testing.hpp"

#include "managed_form/managed_form-pointers-store.hpp"

namespace managed_form::pointers {

std::vector<pointer_type> inspection::entries() {
    using store = store_access_type;
    std::vector<pointer_type> handles;
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (dlls::value_type& entry : store::all_pointers()) handles.push_back(store::handle(entry));
    return handles;
}

}  // namespace managed_form::pointers
