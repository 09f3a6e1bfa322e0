#include "testing/managed_form-testing.hpp"

namespace managed_form::pointers {

std::vector<pointer_type> inspection::entries() {
    std::vector<pointer_type> handles;
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (dlls::value_type& entry : detail::all_pointers()) handles.push_back(detail::handle(entry));
    return handles;
}

}  // namespace managed_form::pointers
