// Fuzzing the handle-based units against their model: the fuzzer's bytes
// are read as operations on the units (managed_form_model.hpp).
#include <cstddef>
#include <cstdint>

#include "fuzz_input.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "managed_form_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    fuzz::managed_form_model::harness_type<fuzz::input_type> harness(4);
    fuzz::input_type in(data, size);
    while (!in.empty()) harness.step(in);
    harness.check_store();
    return 0;
}
