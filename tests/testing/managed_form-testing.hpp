// What tests, fuzzers, benchmarks and tools may see of managed_form beyond
// what the program uses: every entry of the store, and what a parse does.
//
// Linked as managed_form_testing; the programs never link it.
#pragma once

#include <cstddef>
#include <span>

#include "grammar_forms/managed_form/managed_form-parse.hpp"

#include <vector>

#include "grammar_forms/managed_form/managed_form-pointers.hpp"

namespace managed_form::pointers::inspection {

// A handle to every entry, in the order they were appended.
std::vector<pointer_type> entries();

}  // namespace managed_form::pointers::inspection

namespace managed_form::parse::testing {

// What a parse did: how many symbols it asked for (each terminal compared,
// each composite taken up, from the memo or not), and the bytes its memo
// took.
struct counts_type {
    std::size_t visits = 0;
    std::size_t memo_bytes = 0;
};

// The parse that parse() makes, counted into `counts`; with `memo` false it
// keeps no result, and each symbol asked for again is parsed again.
[[nodiscard]] result_type counted_parse(pointers::pointer_type start, std::span<const word_type> words,
                                        counts_type& counts, bool memo = true);

}  // namespace managed_form::parse::testing
