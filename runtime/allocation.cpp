// The programs' global allocation functions, replacing the C++ run-time's.
//
// Memory running out raises std::bad_alloc through grammar_forms::runtime::raise(), so the
// report names it even when the C++ run-time has no memory left to make the
// exception object (its reserve for that case is itself taken from the heap
// at start-up, and may be missing). Linked into the programs only: tests and
// other hosts of the units keep the run-time's own functions.
#include <cstdlib>
#include <new>

#include "grammar_forms/runtime/failure.hpp"
#include "platform.hpp"

// These are the allocation functions: they own what malloc gives.
// NOLINTBEGIN(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)

namespace {

// One try at the memory, without help.
void* take(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

// The same for an alignment beyond malloc's.
void* take(std::size_t size, std::align_val_t alignment) noexcept {
    return grammar_forms::runtime::platform::allocate_aligned(size, static_cast<std::size_t>(alignment));
}

// What the standard asks of operator new: try, let the new-handler make
// room, try again. Null when there is no handler left to ask; a handler may
// also give up by raising std::bad_alloc itself.
template <class... Alignment>
void* take_with_help(std::size_t size, Alignment... alignment) {
    for (;;) {
        if (void* memory = take(size, alignment...)) return memory;
        const std::new_handler make_room = std::get_new_handler();
        if (make_room == nullptr) return nullptr;
        make_room();
    }
}

template <class... Alignment>
void* allocate(std::size_t size, Alignment... alignment) {
    if (void* memory = take_with_help(size, alignment...)) return memory;
    grammar_forms::runtime::raise(std::bad_alloc());
}

// The nothrow forms raise nothing, so they give null even when no failure
// could be made.
template <class... Alignment>
void* allocate_or_null(std::size_t size, Alignment... alignment) noexcept {
    try {
        return take_with_help(size, alignment...);
    } catch (const std::bad_alloc&) {
        return nullptr;  // a new-handler gave up
    }
}

}  // namespace

// <new> declares the sized forms only where sized deallocation is on, which
// clang 14 leaves off; code compiled with it calls them all the same.
void operator delete(void* memory, std::size_t) noexcept;
void operator delete[](void* memory, std::size_t) noexcept;
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept;
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept;

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size); }

void* operator new(std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, alignment);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept {
    grammar_forms::runtime::platform::release_aligned(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    grammar_forms::runtime::platform::release_aligned(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    grammar_forms::runtime::platform::release_aligned(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    grammar_forms::runtime::platform::release_aligned(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    grammar_forms::runtime::platform::release_aligned(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    grammar_forms::runtime::platform::release_aligned(memory);
}

// NOLINTEND(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)
