// What tests, fuzzers, benchmarks and tools may see of managed_form beyond
// what the program uses: every entry of the store, and a pool that takes
// every block it hands out from the heap.
//
// Linked as managed_form_testing; the programs never link it.
#pragma once

#include <cstddef>
#include <vector>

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
