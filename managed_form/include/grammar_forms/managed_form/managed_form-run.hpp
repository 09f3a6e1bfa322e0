// The handle-based grammar program: its main procedure and its units.
//
// Example:
//   const grammar_forms::runtime::started_units_type units(managed_form::run::units());
//   managed_form::run::run();  // the listing, on standard output
#pragma once

#include <span>

#include "grammar_forms/runtime/program.hpp"

namespace managed_form::run {

// Builds the grammar and writes its listing.
void run();

// The units started before run(), in dependency order, and cleaned up after
// it in reverse: the store, then null_selection.
[[nodiscard]] std::span<const grammar_forms::runtime::unit_type> units() noexcept;

}  // namespace managed_form::run
