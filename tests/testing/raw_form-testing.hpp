// What tests, fuzzers, benchmarks and tools may do with raw_form beyond what
// the program does: give its free store back.
//
// Linked as raw_form_testing; the programs never link it.
#pragma once

namespace raw_form::testing {

// Releases all of the free store at once: every symbol, text and node in it
// is gone, and every reference to one dangles. For hosts that build grammar
// after grammar in one process, such as a fuzzer, which would otherwise grow
// without bound.
void release_free_store() noexcept;

}  // namespace raw_form::testing
