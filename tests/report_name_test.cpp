// The report's spelling of a failure's name (runtime/report.hpp's
// spell_type) when memory has run out, over a malloc that fails when the
// test says: a plain name is still spelled, any other comes back as given.
#include <array>
#include <cstdint>
#include <new>
#include <string_view>
#include <typeinfo>

#include <gtest/gtest.h>

#include "runtime/report.hpp"
#include "support/allocation_faults.hpp"

namespace {

template <class held>
struct holding_error_type {};

TEST(spell_type, reads_without_memory_what_it_can_and_gives_back_the_rest) {
    const char* const plain = typeid(std::bad_alloc).name();
    const char* const templated = typeid(holding_error_type<int>).name();
    std::array<char, 512> plain_buffer{};
    std::array<char, 512> templated_buffer{};
    // Nothing between here and the end of the failing that allocates itself.
    test_support::fail_next_allocations(1000);
    const std::string_view plain_spelled = grammar_forms::runtime::spell_type(plain, plain_buffer);
    const std::string_view templated_spelled = grammar_forms::runtime::spell_type(templated, templated_buffer);
    test_support::fail_next_allocations(0);
    EXPECT_EQ(plain_spelled, "std::bad_alloc");
    EXPECT_EQ(templated_spelled, templated);
    // With memory, the C++ run-time's demangler spells it.
    EXPECT_EQ(grammar_forms::runtime::spell_type(templated, templated_buffer),
              "(anonymous namespace)::holding_error_type<int>");
}

}  // namespace
