// The raw-reference grammar program: its main procedure and its units.
#pragma once

#include <span>

#include "runtime/program.hpp"

namespace raw_form::run {

// Builds the grammar of simple arithmetic expressions and writes its
// five-line listing to standard output.
void run();

// The units started before run() and cleaned up after it: none, as the
// symbol kinds need no start-up and the free store is never released.
inline constexpr std::span<const runtime::unit_type> units;

}  // namespace raw_form::run
