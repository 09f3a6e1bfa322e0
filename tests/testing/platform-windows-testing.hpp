// What tests may do with the run-time's Windows platform calls beyond what
// the programs do: stand in for the system calls write_all() makes, and read
// how much text it holds without asking for memory.
//
// Defined in runtime/platform-windows.cpp; the programs never change them.
#pragma once

#include <cstddef>

#include <windows.h>

namespace runtime::platform::testing {

// Called by write_all() in place of WriteFile, of HeapAlloc on the process
// heap for text longer than fixed_text_size, and of HeapFree, through which
// every block heap_alloc gives goes back before write_all() returns, whether
// the write failed or not.
extern decltype(&WriteFile) write_file;
extern decltype(&HeapAlloc) heap_alloc;
extern decltype(&HeapFree) heap_free;

// The most text, line feeds translated, that write_all() holds in its own
// buffer.
extern const std::size_t fixed_text_size;

}  // namespace runtime::platform::testing
