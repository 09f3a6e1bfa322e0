// A program's units started and cleaned up, by started_units_type and by
// main_program. Kept apart from main_program (program.cpp), so that a host
// with a main of its own links nothing of its handler or the report.
#include "units.hpp"

#include "grammar_forms/runtime/failure.hpp"
#include "grammar_forms/runtime/program.hpp"

namespace grammar_forms::runtime {

void check_procedures(std::span<const unit_type> units) {
    for (const unit_type& unit : units) {
        if (unit.start_up == nullptr || unit.clean_up == nullptr) raise(null_procedure_error_type());
    }
}

void start_up_units(std::span<const unit_type> units, std::size_t& started) {
    for (const unit_type& unit : units) {
        unit.start_up();
        ++started;
    }
}

void clean_up_units(std::span<const unit_type> units, std::size_t& started) noexcept {
    while (started > 0) {
        --started;
        units[started].clean_up();
    }
}

// Delegating: once the object exists, with nothing started, a failure in a
// start-up runs the destructor, which cleans up what started.
started_units_type::started_units_type(std::span<const unit_type> units) : started_units_type(units, 0) {
    check_procedures(units_);
    start_up_units(units_, started_);
}

started_units_type::~started_units_type() { clean_up_units(units_, started_); }

}  // namespace grammar_forms::runtime
