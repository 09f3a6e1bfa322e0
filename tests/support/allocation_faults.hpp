// Making allocations fail from inside a test, in a test program linked with
// allocation_faults.cpp, whose malloc replaces the C library's.
#pragma once

namespace test_support {

// The next `count` allocations fail, whatever ALLOCATION_FAULT says.
void fail_next_allocations(unsigned long count);

// What free was last given other than null, or null before that.
const void* last_freed();

}  // namespace test_support
