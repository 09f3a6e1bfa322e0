// The test support's global allocation functions (support/counting_allocator):
// what they count for each form (blocks and bytes), the alignment they give, and the one
// allocation they refuse when told to. The tests of allocations and their
// failures in other programs rely on these.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/allocation_forms.hpp"
#include "support/counting_allocator.hpp"

namespace {

namespace allocations = test_support::allocations;
using test_support::allocation_form_type;
using test_support::allocation_forms;

// The address is compared as a number, so the memory itself is not read. An address of 80 passes
// for 16 and fails for 64, where the remainder is 16. An alignment of 0 would divide by zero.
bool aligned_to(const void* memory, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(memory) % alignment == 0;
}

// What memory has at least, whatever the form: what malloc gives.
constexpr std::size_t least_alignment = alignof(std::max_align_t);

TEST(counting_allocator, counts_each_form_once_and_gives_memory_aligned_as_asked) {
    constexpr std::size_t size = 24;
    for (const allocation_form_type& form : allocation_forms()) {
        // A form that takes no alignment runs once, with the alignment expected of it anyway. The
        // aligned forms also get 1 and 8, which may lie below that least.
        const auto alignments =
            form.aligned ? std::vector<std::size_t>{1, 8, 16, 64, 4096} : std::vector<std::size_t>{least_alignment};
        for (const std::size_t alignment : alignments) {
            // A block can be released only once, so each way of releasing gets an allocation of
            // its own.
            for (std::size_t release = 0; release < form.releases.size(); ++release) {
                SCOPED_TRACE(std::string(form.name) + ", alignment " + std::to_string(alignment) + ", delete " +
                             std::to_string(release));
                const std::align_val_t asked{alignment};
                // The counters cover the whole program, the test's own strings and vectors
                // included, so only differences from here are meaningful.
                const std::int64_t made_before = allocations::made();
                const std::int64_t live_before = allocations::live();
                const std::size_t bytes_before = allocations::live_bytes();
                // Without this, an earlier and higher peak would hide the one that this allocation
                // makes.
                allocations::restart_peak();
                void* const memory = form.allocate(size, asked);
                // The counters are copied before anything else can allocate; a failing
                // expectation's message, for one, would change them.
                const std::int64_t made = allocations::made() - made_before;
                const std::int64_t live = allocations::live() - live_before;
                const std::size_t bytes = allocations::live_bytes() - bytes_before;
                const std::size_t last_size = allocations::last_size();
                ASSERT_NE(memory, nullptr);
                std::memset(memory, 0xa5, size);  // the sanitizers see it all written
                // Asking for 1 still expects least_alignment, hence the larger of the two. The
                // check comes before the release, after which the pointer may no longer be used.
                const bool aligned = aligned_to(memory, std::max(alignment, least_alignment));
                form.releases[release](memory, size, asked);
                EXPECT_EQ(made, 1);
                EXPECT_EQ(live, 1);
                EXPECT_EQ(allocations::live(), live_before);
                EXPECT_EQ(bytes, size);
                EXPECT_EQ(allocations::live_bytes(), bytes_before);
                // The peak outlasts the release: live bytes are back at bytes_before, yet the peak
                // still includes the block.
                EXPECT_EQ(allocations::peak_bytes(), bytes_before + size);
                EXPECT_EQ(last_size, size);
                EXPECT_TRUE(aligned);
            }
        }
    }
}

// One call of a form: what it gave, and whether it raised std::bad_alloc.
struct attempt_type {
    void* memory = nullptr;
    bool raised = false;
};

// Brings both kinds of refusal into one result: null without raised from a nothrow form, null with
// raised from a throwing one. Other exceptions pass through.
attempt_type attempt(const allocation_form_type& form) {
    try {
        return {form.allocate(16, std::align_val_t{64}), false};
    } catch (const std::bad_alloc&) {
        return {nullptr, true};
    }
}

TEST(counting_allocator, refuses_the_allocation_after_the_next_count_and_no_other) {
    struct refusal_case {
        const char* name;
        std::function<void()> arm;
        // Counted from 0, so fail_after(1) lets attempt 0 through and refuses attempt 1.
        std::optional<std::size_t> refused;  // which of the attempts that follow
    };
    const refusal_case cases[] = {
        {"the next", [] { allocations::fail_after(0); }, 0},
        {"after one", [] { allocations::fail_after(1); }, 1},
        {"after three", [] { allocations::fail_after(3); }, 3},
        {"none, for a negative count", [] { allocations::fail_after(-1); }, std::nullopt},
        {"none, once called off",
         [] {
             allocations::fail_after(0);
             allocations::fail_none();
         },
         std::nullopt},
    };
    for (const refusal_case& c : cases) {
        for (const allocation_form_type& form : allocation_forms()) {
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            // An array needs no allocation of its own, which would use up the count set by arm().
            std::array<attempt_type, 5> attempts;
            const std::int64_t made_before = allocations::made();
            // Armed only once the trace text is built, since any allocation from here on counts
            // towards the refusal.
            c.arm();
            std::generate(attempts.begin(), attempts.end(), [&] { return attempt(form); });
            const std::int64_t made = allocations::made() - made_before;
            // Called off before the expectations, so that a refusal still pending cannot hit an
            // allocation of theirs.
            allocations::fail_none();
            for (std::size_t i = 0; i < attempts.size(); ++i) {
                SCOPED_TRACE("attempt " + std::to_string(i));
                // An empty optional equals no index, so in the cases without a refusal every
                // attempt must succeed.
                if (c.refused == i) {
                    EXPECT_EQ(attempts[i].memory, nullptr);
                    EXPECT_EQ(attempts[i].raised, !form.nothrow);
                } else {
                    EXPECT_NE(attempts[i].memory, nullptr);
                    EXPECT_FALSE(attempts[i].raised);
                    form.releases[0](attempts[i].memory, 16, std::align_val_t{64});
                }
            }
            // A refused attempt is not counted as made: 5 attempts with one refusal give 4.
            EXPECT_EQ(made, static_cast<std::int64_t>(attempts.size()) - (c.refused ? 1 : 0));
        }
    }
}

// Rounded up for the alignment, the size would wrap round to a few bytes.
TEST(counting_allocator, refuses_an_aligned_size_that_no_room_can_be_added_to) {
    for (const allocation_form_type& form : allocation_forms()) {
        if (!form.aligned) continue;
        SCOPED_TRACE(form.name);
        const std::int64_t made_before = allocations::made();
        if (form.nothrow) {
            // Adding the alignment of 64 to SIZE_MAX - 8 would wrap to 55, a size that malloc
            // could well grant.
            EXPECT_EQ(form.allocate(SIZE_MAX - 8, std::align_val_t{64}), nullptr);
        } else {
            EXPECT_THROW((void)form.allocate(SIZE_MAX - 8, std::align_val_t{64}), std::bad_alloc);
        }
        EXPECT_EQ(allocations::made(), made_before);
    }
}

}  // namespace
