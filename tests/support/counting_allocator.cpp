// The global allocation functions of a test or benchmark program, replacing
// the C++ run-time's: each counts what it makes and gives back, and refuses
// the allocation counting_allocator.hpp's fail_after() names. An object
// library, so that every program linking it has these definitions, whatever
// the link order.
#include "support/counting_allocator.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::int64_t made_count = 0;
std::int64_t live_count = 0;
std::size_t live_byte_count = 0;
std::size_t peak_byte_count = 0;
std::size_t size_made_last = 0;
std::int64_t allocations_left = -1;  // made before one is refused; negative: none is

bool refused() noexcept {
    if (allocations_left == 0) {
        allocations_left = -1;
        return true;
    }
    if (allocations_left > 0) --allocations_left;
    return false;
}

void* counted(void* memory, std::size_t size) noexcept {
    if (memory != nullptr) {
        ++made_count;
        ++live_count;
        size_made_last = size;
        live_byte_count += size;
        peak_byte_count = std::max(peak_byte_count, live_byte_count);
    }
    return memory;
}

// Each block keeps the size asked of it just before it, in a head as large
// as malloc's alignment, so that the block is aligned as malloc's memory is.
constexpr std::size_t head_size = alignof(std::max_align_t);

// These are allocation functions: they own what malloc gives.
// NOLINTBEGIN(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)
void* take_or_null(std::size_t size) noexcept {
    if (refused()) return nullptr;
    if (size > SIZE_MAX - head_size) return nullptr;
    auto* const whole = static_cast<unsigned char*>(std::malloc(head_size + size));
    if (whole == nullptr) return nullptr;
    *reinterpret_cast<std::size_t*>(whole) = size;
    return counted(whole + head_size, size);
}

// An aligned block is one allocation with room to align it and, just before
// it, what malloc gave and the size asked: the same on every C library. It
// is aligned as malloc's memory is at least, as an unaligned block would be.
void* take_or_null(std::size_t size, std::align_val_t alignment) noexcept {
    if (refused()) return nullptr;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), alignof(std::max_align_t));
    const std::size_t room = 2 * sizeof(void*) + align - 1;
    if (size > SIZE_MAX - room) return nullptr;
    void* const whole = std::malloc(size + room);
    if (whole == nullptr) return nullptr;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(whole) + room) & ~(align - 1);
    void** const block = reinterpret_cast<void**>(start);
    block[-1] = whole;
    reinterpret_cast<std::size_t*>(block)[-2] = size;
    return counted(block, size);
}

template <class... Alignment>
void* take(std::size_t size, Alignment... alignment) {
    if (void* const memory = take_or_null(size, alignment...)) return memory;
    throw std::bad_alloc();
}

void given_back(std::size_t size) noexcept {
    --live_count;
    live_byte_count -= size;
}

void give(void* memory) noexcept {
    if (memory == nullptr) return;
    unsigned char* const whole = static_cast<unsigned char*>(memory) - head_size;
    given_back(*reinterpret_cast<std::size_t*>(whole));
    std::free(whole);
}

void give(void* memory, std::align_val_t) noexcept {
    if (memory == nullptr) return;
    given_back(static_cast<std::size_t*>(memory)[-2]);
    std::free(static_cast<void**>(memory)[-1]);
}

}  // namespace

std::int64_t test_support::allocations::made() noexcept { return made_count; }
std::int64_t test_support::allocations::live() noexcept { return live_count; }
std::size_t test_support::allocations::last_size() noexcept { return size_made_last; }
std::size_t test_support::allocations::live_bytes() noexcept { return live_byte_count; }
std::size_t test_support::allocations::peak_bytes() noexcept { return peak_byte_count; }
void test_support::allocations::restart_peak() noexcept { peak_byte_count = live_byte_count; }
void test_support::allocations::fail_after(std::int64_t count) noexcept { allocations_left = count < 0 ? -1 : count; }
void test_support::allocations::fail_none() noexcept { allocations_left = -1; }

// Out of line, so that the compiler sees allocation functions, not malloc
// and free, wherever they are called.
[[gnu::noinline]] void* operator new(std::size_t size) { return take(size); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return take(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return take_or_null(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return take_or_null(size); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) { return take(size, alignment); }
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) { return take(size, alignment); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return take_or_null(size, alignment);
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return take_or_null(size, alignment);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { give(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { give(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { give(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { give(memory); }
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept { give(memory); }
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept { give(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::align_val_t alignment) noexcept { give(memory, alignment); }
[[gnu::noinline]] void operator delete[](void* memory, std::align_val_t alignment) noexcept { give(memory, alignment); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t, std::align_val_t alignment) noexcept {
    give(memory, alignment);
}
[[gnu::noinline]] void operator delete[](void* memory, std::size_t, std::align_val_t alignment) noexcept {
    give(memory, alignment);
}
[[gnu::noinline]] void operator delete(void* memory, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    give(memory, alignment);
}
[[gnu::noinline]] void operator delete[](void* memory, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    give(memory, alignment);
}
// NOLINTEND(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)
