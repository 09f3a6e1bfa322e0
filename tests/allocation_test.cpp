// The programs' allocation functions (runtime/allocation.cpp), over a malloc
// that fails when a test says.
#include <cstddef>
#include <cstdint>
#include <new>

#include <gtest/gtest.h>

#include "support/allocation_faults.hpp"

namespace {

using test_support::fail_next_allocations;

int handler_calls = 0;

void count_call() { ++handler_calls; }

[[noreturn]] void give_up() {
    ++handler_calls;
    throw std::bad_alloc();
}

// Installs a new-handler for the length of a scope.
class new_handler_scope_type {
public:
    explicit new_handler_scope_type(std::new_handler handler) : saved_(std::set_new_handler(handler)) {
        handler_calls = 0;
    }
    ~new_handler_scope_type() {
        std::set_new_handler(saved_);
        fail_next_allocations(0);
    }
    new_handler_scope_type(const new_handler_scope_type&) = delete;
    new_handler_scope_type& operator=(const new_handler_scope_type&) = delete;

private:
    std::new_handler saved_;
};

bool aligned_to(const void* memory, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(memory) % alignment == 0;
}

TEST(operator_new, asks_the_new_handler_then_tries_again) {
    const new_handler_scope_type scope(count_call);
    fail_next_allocations(2);
    void* memory = ::operator new(32);
    EXPECT_NE(memory, nullptr);
    EXPECT_EQ(handler_calls, 2);
    ::operator delete(memory);

    fail_next_allocations(1);
    memory = ::operator new (32, std::align_val_t{4096});
    EXPECT_TRUE(aligned_to(memory, 4096));
    EXPECT_EQ(handler_calls, 3);
    ::operator delete (memory, std::align_val_t{4096});
}

TEST(operator_new, raises_bad_alloc_when_memory_is_gone) {
    const new_handler_scope_type scope(nullptr);
    fail_next_allocations(1);
    EXPECT_THROW((void)::operator new(32), std::bad_alloc);
    fail_next_allocations(1);
    EXPECT_THROW((void)::operator new (32, std::align_val_t{64}), std::bad_alloc);
}

TEST(operator_new, honours_every_alignment) {
    // Some C libraries refuse alignments below a pointer's size; so does the
    // malloc under this test.
    for (const std::size_t alignment : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{8}, std::size_t{16},
                                        std::size_t{64}, std::size_t{4096}}) {
        SCOPED_TRACE(alignment);
        void* memory = ::operator new (24, std::align_val_t{alignment});
        EXPECT_TRUE(aligned_to(memory, alignment));
        EXPECT_TRUE(aligned_to(memory, alignof(std::max_align_t)));
        ::operator delete (memory, std::align_val_t{alignment});
    }
}

TEST(nothrow_new, gives_null_when_memory_is_gone_or_the_handler_gives_up) {
    constexpr std::align_val_t wide{64};
    using form_type = void* (*)();
    const form_type forms[] = {
        [] { return ::operator new(16, std::nothrow); },
        [] { return ::operator new[](16, std::nothrow); },
        [] { return ::operator new(16, wide, std::nothrow); },
        [] { return ::operator new[](16, wide, std::nothrow); },
    };
    for (const std::new_handler handler : {std::new_handler{nullptr}, std::new_handler{give_up}}) {
        const new_handler_scope_type scope(handler);
        for (std::size_t i = 0; i < std::size(forms); ++i) {
            SCOPED_TRACE("form " + std::to_string(i) + (handler != nullptr ? ", a handler that gives up" : ""));
            fail_next_allocations(1);
            EXPECT_EQ(forms[i](), nullptr);
        }
        EXPECT_EQ(handler_calls, handler != nullptr ? 4 : 0);
    }
}

}  // namespace
