// A program with a managed-form handle made at namespace scope, before any
// start-up of the store: making it raises not_started_error_type before
// main, and the C++ run-time's own handler ends the program. Its main
// procedure is never reached.
#include <string_view>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"

namespace {

using namespace std::string_view_literals;
using namespace managed_form::operators;

const auto h = managed_form::pointers::new_pointer(+"x"sv);

}  // namespace

int main() { return h == managed_form::pointers::pointer_type() ? 1 : 0; }
