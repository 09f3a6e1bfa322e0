// Fuzzing the raw-reference units against their model: the fuzzer's bytes
// are read as operations on the units (raw_form_model.hpp).
#include <cstddef>
#include <cstdint>

#include "fuzz_input.hpp"
#include "raw_form_model.hpp"
#include "testing/raw_form-testing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        fuzz::raw_form_model::harness_type<fuzz::input_type> harness(4);
        fuzz::input_type in(data, size);
        while (!in.empty()) harness.step(in);
    }
    raw_form::testing::release_free_store();
    return 0;
}
