// What tests, fuzzers, benchmarks and tools may see of managed_form beyond
// what the program uses: every entry of the store.
//
// Linked as managed_form_testing; the programs never link it.
#pragma once

#include <vector>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"

namespace managed_form::pointers::inspection {

// A handle to every entry, in the order they were appended.
std::vector<pointer_type> entries();

}  // namespace managed_form::pointers::inspection
