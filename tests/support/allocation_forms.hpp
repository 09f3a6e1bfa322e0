// Every replaceable form of operator new and operator new[], each paired
// with the deletes that give back what it gives, as a table for tests of
// the global allocation functions. Its sized deletes are declared only
// with sized deallocation, which clang leaves out unless it is given
// -fsized-deallocation.
#pragma once

#include <array>
#include <cstddef>
#include <new>

namespace test_support {

using allocate_type = void* (*)(std::size_t size, std::align_val_t alignment);
using release_type = void (*)(void* memory, std::size_t size, std::align_val_t alignment);

// One replaceable form of operator new, called with the size and, when it
// takes one, the alignment it is given; and two deletes that take back what
// it gives.
struct allocation_form_type {
    const char* name;
    allocate_type allocate;
    std::array<release_type, 2> releases;
    bool nothrow;  // gives null rather than raise std::bad_alloc
    bool aligned;  // takes an alignment
};

// The deletes are called as the language calls them: plain or sized, the
// nothrow ones as a nothrow new-expression whose constructor fails does.
// NOLINTBEGIN(cppcoreguidelines-owning-memory): each form is paired with the deletes that release it
inline const std::array<allocation_form_type, 8>& allocation_forms() {
    static const std::array<allocation_form_type, 8> forms{{
        {"new",
         [](std::size_t size, std::align_val_t) { return ::operator new(size); },
         {[](void* memory, std::size_t, std::align_val_t) { ::operator delete(memory); },
          [](void* memory, std::size_t size, std::align_val_t) { ::operator delete(memory, size); }},
         false,
         false},
        {"new[]",
         [](std::size_t size, std::align_val_t) { return ::operator new[](size); },
         {[](void* memory, std::size_t, std::align_val_t) { ::operator delete[](memory); },
          [](void* memory, std::size_t size, std::align_val_t) { ::operator delete[](memory, size); }},
         false,
         false},
        {"nothrow new",
         [](std::size_t size, std::align_val_t) { return ::operator new(size, std::nothrow); },
         {[](void* memory, std::size_t, std::align_val_t) { ::operator delete(memory, std::nothrow); },
          [](void* memory, std::size_t, std::align_val_t) { ::operator delete(memory); }},
         true,
         false},
        {"nothrow new[]",
         [](std::size_t size, std::align_val_t) { return ::operator new[](size, std::nothrow); },
         {[](void* memory, std::size_t, std::align_val_t) { ::operator delete[](memory, std::nothrow); },
          [](void* memory, std::size_t, std::align_val_t) { ::operator delete[](memory); }},
         true,
         false},
        {"aligned new",
         [](std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); },
         {[](void* memory, std::size_t, std::align_val_t alignment) { ::operator delete(memory, alignment); },
          [](void* memory, std::size_t size, std::align_val_t alignment) {
              ::operator delete(memory, size, alignment);
          }},
         false,
         true},
        {"aligned new[]",
         [](std::size_t size, std::align_val_t alignment) { return ::operator new[](size, alignment); },
         {[](void* memory, std::size_t, std::align_val_t alignment) { ::operator delete[](memory, alignment); },
          [](void* memory, std::size_t size, std::align_val_t alignment) {
              ::operator delete[](memory, size, alignment);
          }},
         false,
         true},
        {"aligned nothrow new",
         [](std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment, std::nothrow); },
         {[](void* memory, std::size_t, std::align_val_t alignment) {
              ::operator delete(memory, alignment, std::nothrow);
          },
          [](void* memory, std::size_t, std::align_val_t alignment) { ::operator delete(memory, alignment); }},
         true,
         true},
        {"aligned nothrow new[]",
         [](std::size_t size, std::align_val_t alignment) { return ::operator new[](size, alignment, std::nothrow); },
         {[](void* memory, std::size_t, std::align_val_t alignment) {
              ::operator delete[](memory, alignment, std::nothrow);
          },
          [](void* memory, std::size_t, std::align_val_t alignment) { ::operator delete[](memory, alignment); }},
         true,
         true},
    }};
    return forms;
}
// NOLINTEND(cppcoreguidelines-owning-memory)

}  // namespace test_support
