// The raw-reference grammar program: its main procedure and its units.
//
// Example:
//   raw_form::run::run();  // builds the grammar and writes its five-line listing
//
#pragma once

#include <span>

#include "grammar_forms/runtime/program.hpp"

namespace raw_form::run {

// Builds the grammar and writes its listing.
void run();

// The units started before run() and cleaned up after it: none, as the
// symbol kinds need no start-up and the free store is never released.
[[nodiscard]] std::span<const grammar_forms::runtime::unit_type> units() noexcept;

}  // namespace raw_form::run
