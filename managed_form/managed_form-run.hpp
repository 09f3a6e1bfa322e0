// The handle-based grammar program: its main procedure and its units.
#pragma once

#include <span>

#include "runtime/program.hpp"

namespace managed_form::run {

// Builds the grammar of simple arithmetic expressions in the store and
// writes its five-line listing to standard output.
void run();

// The units started before run(), in dependency order, and cleaned up after
// it in reverse: the store, then null_selection.
std::span<const runtime::unit_type> units() noexcept;

}  // namespace managed_form::run
