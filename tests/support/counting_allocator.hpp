// What the global allocation functions did, and allocations made to fail,
// in a test or benchmark program linked with the counting_allocator library.
//
// Its counting_allocator.cpp replaces every replaceable form of operator new
// and operator new[] (plain, nothrow, aligned, aligned nothrow) and every
// operator delete and delete[] that gives their memory back, for the whole
// program: the code under test, the standard library and GoogleTest alike.
// Memory comes from malloc; an aligned form has the alignment it asks for.
// The counts are plain integers, for a program that allocates on one thread
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test_support::allocations {

// Allocations made since the program started, by every form; a refused one
// is not counted.
std::int64_t made() noexcept;

// Blocks made and not yet given back.
std::int64_t live() noexcept;

// The size asked of the allocation made last.
std::size_t last_size() noexcept;

// The bytes asked of the blocks not yet given back, and the most of them
// live at once since the program started or restart_peak() was last called.
std::size_t live_bytes() noexcept;
std::size_t peak_bytes() noexcept;
void restart_peak() noexcept;

// The next `count` allocations are made and the one after them is refused,
// once: it raises std::bad_alloc, or a nothrow form gives null. A negative
// count refuses none, as fail_none() does.
void fail_after(std::int64_t count) noexcept;

// No allocation is refused, but for want of memory.
void fail_none() noexcept;

}  // namespace test_support::allocations
