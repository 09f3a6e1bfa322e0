// What tests, fuzzers, benchmarks and tools may see of managed_form beyond
// what the program uses: every entry of the store, a pool that takes
// every block it hands out from the heap, and what a parse does.
//
// Linked as managed_form_testing; the programs never link it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "grammar_forms/managed_form/managed_form-parse.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"

namespace managed_form::pointers::inspection {

// A handle to every entry, in the order they were appended.
std::vector<pointer_type> entries();

// While one exists, node_pool's chunks hold one block each and the blocks
// free before it are set aside: every block taken is an allocation of its
// own, so that each can be made to fail. The blocks set aside, and the
// chunk size, come back when it goes. Made and gone within one test, while
// nothing else takes blocks.
class one_block_chunks_type {
public:
    one_block_chunks_type();
    ~one_block_chunks_type();
    one_block_chunks_type(const one_block_chunks_type&) = delete;
    one_block_chunks_type& operator=(const one_block_chunks_type&) = delete;

private:
    std::size_t blocks_per_chunk_;
    std::vector<void*> set_aside_;
};

}  // namespace managed_form::pointers::inspection

namespace managed_form::parse::testing {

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
[[nodiscard]] result_type counted_parse(pointers::pointer_type start, std::span<const word_type> words,
                                        counts_type& counts, bool memo = true, std::size_t visit_limit = SIZE_MAX);

}  // namespace managed_form::parse::testing
