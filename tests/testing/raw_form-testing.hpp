// What tests, fuzzers, benchmarks and tools may do with raw_form beyond what
// the program does: give its free store back, and count what a parse does.
//
// Linked as raw_form_testing; the programs never link it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "grammar_forms/raw_form/raw_form-parse.hpp"

namespace raw_form::testing {

// Releases all of the free store at once: every symbol, text and node in it
// is gone, and every reference to one dangles. For hosts that build grammar
// after grammar in one process, such as a fuzzer, which would otherwise grow
// without bound.
void release_free_store() noexcept;

}  // namespace raw_form::testing

namespace raw_form::parse::testing {

// What a parse did: how many symbols it asked for (each terminal compared,
// each composite taken up, from the memo or not), and the bytes its memo
// took.
struct counts_type {
    std::size_t visits = 0;
    std::size_t memo_bytes = 0;
};

// A counted parse asked for more symbols than its limit allowed.
class visit_limit_error_type : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "visit limit reached"; }
};

// The parse that parse() makes, counted into `counts`; with `memo` false it
// keeps no result, and each symbol asked for again is parsed again. It stops
// with visit_limit_error_type at the visit past `visit_limit`, so that a
// parse gone exponential ends at once.
[[nodiscard]] result_type counted_parse(token_access_type start, std::span<const word_type> words, counts_type& counts,
                                        bool memo = true, std::size_t visit_limit = SIZE_MAX);

}  // namespace raw_form::parse::testing
