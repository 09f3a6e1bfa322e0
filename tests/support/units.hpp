// A program's units started for the length of a scope and cleaned up in
// reverse order at its end, as main_program does around run().
#pragma once

#include <cstddef>
#include <span>

#include "runtime/program.hpp"

namespace test_support {

class started_units_type {
public:
    explicit started_units_type(std::span<const runtime::unit_type> units) : units_(units) {
        for (const auto& unit : units_) unit.start_up();
    }
    ~started_units_type() {
        for (std::size_t i = units_.size(); i-- > 0;) units_[i].clean_up();
    }
    started_units_type(const started_units_type&) = delete;
    started_units_type& operator=(const started_units_type&) = delete;

private:
    std::span<const runtime::unit_type> units_;
};

}  // namespace test_support
