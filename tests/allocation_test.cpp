// The programs' allocation functions (runtime/allocation.cpp), over a malloc
// that fails when a test says: every replaceable form of operator new and
// operator new[], each with the deletes that give back what it gives.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/allocation_faults.hpp"
#include "support/allocation_forms.hpp"

namespace {

using test_support::allocation_form_type;
using test_support::allocation_forms;
using test_support::fail_next_allocations;
using test_support::last_freed;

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

// What memory has at least, whatever the form: what malloc gives.
constexpr std::size_t least_alignment = alignof(std::max_align_t);

TEST(allocation_forms, give_memory_aligned_as_asked_that_each_delete_gives_back) {
    for (const allocation_form_type& form : allocation_forms()) {
        // Some C libraries refuse alignments below a pointer's size; so does
        // the malloc under this test.
        const auto alignments = form.aligned ? std::vector<std::size_t>{1, 2, 4, 8, 16, 64, 4096}
                                             : std::vector<std::size_t>{least_alignment};
        for (const std::size_t alignment : alignments) {
            for (std::size_t release = 0; release < form.releases.size(); ++release) {
                SCOPED_TRACE(std::string(form.name) + ", alignment " + std::to_string(alignment) + ", delete " +
                             std::to_string(release));
                const std::align_val_t asked{alignment};
                void* memory = form.allocate(24, asked);
                ASSERT_NE(memory, nullptr);
                EXPECT_TRUE(aligned_to(memory, std::max(alignment, least_alignment)));
                std::memset(memory, 0xa5, 24);
                form.releases[release](memory, 24, asked);
                EXPECT_EQ(last_freed(), memory);
            }
        }
    }
}

TEST(allocation_forms, ask_the_new_handler_for_room_until_memory_comes) {
    constexpr std::align_val_t wide{4096};
    for (const allocation_form_type& form : allocation_forms()) {
        SCOPED_TRACE(form.name);
        const new_handler_scope_type scope(count_call);
        fail_next_allocations(2);
        void* memory = form.allocate(32, wide);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(handler_calls, 2);
        EXPECT_TRUE(aligned_to(memory, form.aligned ? 4096 : least_alignment));
        form.releases[0](memory, 32, wide);
    }
}

TEST(allocation_forms, raise_bad_alloc_or_give_null_when_memory_is_not_had) {
    struct failure_case {
        const char* name;
        unsigned long failing;  // allocations that fail
        std::size_t size;
        std::new_handler handler;
        int handler_calls;
    };
    const failure_case cases[] = {
        {"memory gone", 1, 16, nullptr, 0},
        {"memory gone and a new-handler that gives up", 1, 16, give_up, 1},
        // Rounded up to a multiple of the alignment, the size would wrap
        // round to a few bytes.
        {"a size no alignment can be rounded to", 0, SIZE_MAX - 8, nullptr, 0},
        {"the same with a new-handler that gives up", 0, SIZE_MAX - 8, give_up, 1},
    };
    constexpr std::align_val_t wide{64};
    for (const failure_case& c : cases) {
        for (const allocation_form_type& form : allocation_forms()) {
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            const new_handler_scope_type scope(c.handler);
            fail_next_allocations(c.failing);
            if (form.nothrow) {
                EXPECT_EQ(form.allocate(c.size, wide), nullptr);
            } else {
                EXPECT_THROW((void)form.allocate(c.size, wide), std::bad_alloc);
            }
            EXPECT_EQ(handler_calls, c.handler_calls);
        }
    }
}

}  // namespace
