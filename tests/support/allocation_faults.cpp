// A malloc of its own for the test builds of the programs, which makes the
// allocations a test names fail. Linked into a program, it replaces the C
// library's allocator for every caller: the program, the C++ run-time (its
// start-up reserve for exceptions included) and the C library itself.
//
// Counting starts before the first constructor, the C++ run-time's in a
// shared library included: in a static program the C library's own start-up
// allocates before that, and ends the process there when it cannot, with
// nothing any program could do about it.
//
// The test chooses through the environment, read at the first allocation:
//   ALLOCATION_FAULT=count    at exit, "allocations: N" goes to standard error
//   ALLOCATION_FAULT=trace    each allocation writes "allocation" and a line
//                             feed to standard error as it is made
//   ALLOCATION_FAULT=only:K   the K-th allocation fails, every other succeeds
//   ALLOCATION_FAULT=from:K   the K-th and every later allocation fails
//   ALLOCATION_FAULT=only:J,from:K   both
// An in-process test makes allocations fail through fail_next_allocations()
// (allocation_faults.hpp), and sees what free was given last. Memory comes
// from a fixed arena and is never reused: a test run makes a few thousand
// allocations at most. Like some C libraries, aligned_alloc and
// posix_memalign refuse an alignment below a pointer's size or not a power
// of two.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "allocation_faults.hpp"

namespace {

enum class mode_type { unread, none, count, trace, faults };

bool armed = false;  // from before the constructors on
mode_type mode = mode_type::unread;
unsigned long only = 0;  // J, or 0 for none
unsigned long from = 0;  // K, or 0 for none
unsigned long allocations = 0;
unsigned long failing_next = 0;  // set by fail_next_allocations()
const void* freed = nullptr;     // read through last_freed()

void read_choice() {
    mode = mode_type::none;
    const char* choice = std::getenv("ALLOCATION_FAULT");
    if (choice == nullptr) return;
    std::string_view text(choice);
    if (text == "count") {
        mode = mode_type::count;
        return;
    }
    if (text == "trace") {
        mode = mode_type::trace;
        return;
    }
    while (text.starts_with("only:") || text.starts_with("from:")) {
        mode = mode_type::faults;
        unsigned long& chosen = text.starts_with("only:") ? only : from;
        text.remove_prefix(5);
        chosen = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            chosen = chosen * 10 + static_cast<unsigned long>(text.front() - '0');
            text.remove_prefix(1);
        }
        if (text.starts_with(',')) text.remove_prefix(1);
    }
}

// Whether the allocation now being made is to fail.
bool next_fails() {
    if (!armed) return false;
    if (mode == mode_type::unread) read_choice();
    ++allocations;
    if (failing_next > 0) {
        --failing_next;
        return true;
    }
    if (mode == mode_type::trace) (void)write(STDERR_FILENO, "allocation\n", 11);
    return mode == mode_type::faults && (allocations == only || (from != 0 && allocations >= from));
}

constexpr std::size_t header = 16;  // holds the size; keeps 16-byte alignment
alignas(64) std::array<std::byte, 64 << 20> arena;
std::size_t used = 0;

void* take(std::size_t size, std::size_t alignment) {
    if (next_fails()) {
        errno = ENOMEM;
        return nullptr;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(arena.data());
    const std::size_t step = alignment < header ? header : alignment;
    std::uintptr_t start = (base + used + header + step - 1) / step * step;
    // Asked for less than malloc's alignment, the memory has just that, as
    // some C libraries give it: 8 bytes and not 16, say.
    if (alignment < header) start += alignment;
    if (size > arena.size() || start + size > base + arena.size()) {
        errno = ENOMEM;
        return nullptr;
    }
    std::memcpy(reinterpret_cast<void*>(start - header), &size, sizeof size);
    used = start + size - base;
    return reinterpret_cast<void*>(start);
}

std::size_t size_of(const void* memory) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const std::byte*>(memory) - header, sizeof size);
    return size;
}

void arm() { armed = true; }

bool acceptable_alignment(std::size_t alignment) {
    return alignment >= sizeof(void*) && (alignment & (alignment - 1)) == 0;
}

// The pre-initialization functions run once the C library is ready and
// before every constructor, those of shared libraries included.
[[gnu::used, gnu::section(".preinit_array")]] void (*const arm_before_constructors)() = arm;

[[gnu::destructor]] void tell_count() {
    if (mode == mode_type::unread) read_choice();  // when nothing was allocated
    if (mode != mode_type::count) return;
    char text[64];
    std::size_t length = 0;
    for (const char c : std::string_view("allocations: ")) text[length++] = c;
    char digits[24];
    std::size_t count = 0;
    unsigned long n = allocations;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) text[length++] = digits[--count];
    text[length++] = '\n';
    (void)write(STDERR_FILENO, text, length);
}

}  // namespace

void test_support::fail_next_allocations(unsigned long count) { failing_next = count; }

const void* test_support::last_freed() { return freed; }

// These are the allocation functions: they own what they hand out. The C
// library declares them with parameter names reserved to it.
// NOLINTBEGIN(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

void* malloc(std::size_t size) { return take(size, header); }

void free(void* memory) {
    if (memory != nullptr) freed = memory;
}

void* calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return take(count * size, header);  // the arena is zero and never reused
}

void* realloc(void* memory, std::size_t size) {
    void* moved = take(size, header);
    if (moved != nullptr && memory != nullptr) {
        const std::size_t old = size_of(memory);
        std::memcpy(moved, memory, old < size ? old : size);
    }
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size) { return take(size, alignment); }
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    if (!acceptable_alignment(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    return take(size, alignment);
}
void* valloc(std::size_t size) { return take(size, 4096); }
void* pvalloc(std::size_t size) { return take((size + 4095) / 4096 * 4096, 4096); }

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    if (!acceptable_alignment(alignment)) return EINVAL;
    void* taken = take(size, alignment);
    if (taken == nullptr) return ENOMEM;
    *memory = taken;
    return 0;
}

std::size_t malloc_usable_size(void* memory) { return memory == nullptr ? 0 : size_of(memory); }

}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
// NOLINTEND(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)
