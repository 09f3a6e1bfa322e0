// Starting and cleaning up a program's units, as started_units_type and
// main_program both do (units.cpp).
#pragma once

#include <cstddef>
#include <span>

#include "grammar_forms/runtime/program.hpp"

namespace grammar_forms::runtime {

// Raises null_procedure_error_type unless `units` have all their procedures.
void check_procedures(std::span<const unit_type> units);

// Starts `units` in order. `started` counts those whose start-up has
// returned, so that when one fails it says how many to clean up.
void start_up_units(std::span<const unit_type> units, std::size_t& started);

// Cleans up the first `started` of `units` in reverse order. The count drops
// before each clean-up is called: one that fails, and so reaches main_program's
// handler, which cleans up what is left, is not called again.
void clean_up_units(std::span<const unit_type> units, std::size_t& started) noexcept;

}  // namespace grammar_forms::runtime
