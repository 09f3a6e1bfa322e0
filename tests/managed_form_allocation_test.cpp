// The store when memory runs out: every allocation an operation makes is
// made to fail in turn, and the store must keep its entries and symbols.
// And what composing costs, counted in allocations.
//
// This test binary replaces the global operator new, so it stands alone.
#include <cstdlib>
#include <functional>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "managed_form/managed_form-pointers.hpp"
#include "managed_form/managed_form-run.hpp"
#include "managed_form/managed_form-selection.hpp"
#include "managed_form/managed_form-sequence.hpp"
#include "managed_form/managed_form.hpp"
#include "runtime/program.hpp"

namespace {
// How many heap allocations succeed before one fails; negative: none fails.
long allocations_left = -1;
long allocations_made = 0;
}  // namespace

// These are allocation functions: they own what malloc gives.
// NOLINTBEGIN(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)
// Out of line, so that the compiler sees allocation functions, not malloc
// and free, wherever they are called.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (allocations_left == 0) {
        allocations_left = -1;
        throw std::bad_alloc();
    }
    if (allocations_left > 0) --allocations_left;
    ++allocations_made;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-owning-memory, cppcoreguidelines-no-malloc)

namespace {

using namespace std::string_view_literals;
using namespace managed_form::constructors;
using managed_form::pointers::pointer_type;
using managed_form::selection::operator/;
using managed_form::sequence::operator&;
namespace pointers = managed_form::pointers;
namespace selection = managed_form::selection;

// Each entry's kind, name and rendering, in store order.
std::vector<std::string> store_contents() {
    std::vector<std::string> contents;
    for (const pointer_type entry : pointers::inspection::entries()) {
        const auto& symbol = pointers::constant_reference(entry);
        contents.push_back(std::string(typeid(symbol).name()) + " " + symbol.name() + " = " + symbol.image());
    }
    return contents;
}

struct store_type {
    pointer_type terminal, rule, placeholder;
};

store_type make_store() {
    store_type store;
    store.terminal = pointers::new_pointer(+"a long name that does not fit in place"sv);
    store.rule = ((store.terminal & store.terminal) + "S") / store.terminal + "R";
    store.placeholder = pointers::new_pointer(selection::null_selection());
    return store;
}

struct operation_case {
    std::string_view name;
    std::function<void(const store_type&)> run;
};

const operation_case operations[] = {
    {"new_pointer of a terminal", [](const store_type&) { pointers::new_pointer(+"EOF"sv); }},
    {"new_pointer of a composite",
     [](const store_type& s) { pointers::new_pointer(pointers::constant_reference(s.rule)); }},
    {"replace_element", [](const store_type& s) { pointers::replace_element(s.placeholder, s.rule); }},
    {"replace_element in place", [](const store_type& s) { pointers::replace_element(s.rule, s.rule); }},
    {"naming", [](const store_type& s) { (void)((s.terminal / s.rule) + "a long name for the new entry"); }},
    {"element", [](const store_type& s) { (void)pointers::element(s.rule); }},
};

// Whether `operation` ran out of memory, with memory short from `shorten`
// until `restore`; the store must then be as it was.
template <class Shorten, class Restore>
bool ran_out(const operation_case& operation, const store_type& store, Shorten shorten, Restore restore) {
    const std::vector<std::string> before = store_contents();
    bool failed = false;
    shorten();
    try {
        operation.run(store);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    restore();
    if (failed) {
        EXPECT_EQ(store_contents(), before);
    }
    return failed;
}

TEST(store_out_of_memory, every_failed_heap_allocation_leaves_the_store_as_it_was) {
    // Long names live on the heap: each of the operation's heap allocations
    // fails in turn.
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        for (long allowed = 0;; ++allowed) {
            SCOPED_TRACE("after " + std::to_string(allowed) + " heap allocations");
            const runtime::started_units_type units(managed_form::run::units());
            const store_type store = make_store();
            const bool failed = ran_out(
                operation, store, [&] { allocations_left = allowed; }, [] { allocations_left = -1; });
            if (!failed) break;
        }
    }
}

// A memory resource that forwards to the heap's until it is told to refuse.
class refusing_resource_type final : public std::pmr::memory_resource {
public:
    bool refusing = false;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (refusing) throw std::bad_alloc();
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override {
        std::pmr::new_delete_resource()->deallocate(memory, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// The store's memory full up to the last `room` units of 8 bytes, and no
// more to be had: the next allocations that do not fit run out of memory.
void leave_room(refusing_resource_type& upstream, std::size_t room, std::size_t filled) {
    upstream.refusing = true;
    for (std::size_t i = room; i < filled; ++i) (void)pointers::memory().allocate(8, 8);
}

TEST(store_out_of_memory, every_allocation_from_the_store_memory_failing_leaves_the_store_as_it_was) {
    // Entries, symbols and member lists come from the store's memory, which
    // asks the default resource when its own room is used up.
    refusing_resource_type upstream;
    std::pmr::memory_resource* const previous = std::pmr::set_default_resource(&upstream);
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        // How many units of 8 bytes the store's memory still holds.
        std::size_t free_units = 0;
        {
            const runtime::started_units_type units(managed_form::run::units());
            (void)make_store();
            upstream.refusing = true;
            try {
                for (;; ++free_units) (void)pointers::memory().allocate(8, 8);
            } catch (const std::bad_alloc&) {
            }
            upstream.refusing = false;
        }
        long failures = 0;
        for (std::size_t room = 0; room <= free_units; ++room) {
            SCOPED_TRACE("room for " + std::to_string(room) + " units");
            const runtime::started_units_type units(managed_form::run::units());
            const store_type store = make_store();
            const bool failed = ran_out(
                operation, store, [&] { leave_room(upstream, room, free_units); }, [&] { upstream.refusing = false; });
            if (!failed) break;
            ++failures;
        }
        EXPECT_GT(failures, 0) << "the operation took nothing from the store's memory";
    }
    std::pmr::set_default_resource(previous);
}

// The allocations `make` makes, from the heap and from the store's memory.
template <class Make>
long allocations_of(Make make) {
    const long before = allocations_made + static_cast<long>(pointers::inspection::allocations());
    make();
    return allocations_made + static_cast<long>(pointers::inspection::allocations()) - before;
}

TEST(composition_cost, a_chain_of_sequences_builds_one_member_list) {
    const runtime::started_units_type units(managed_form::run::units());
    const pointer_type a = pointers::new_pointer(+"a"sv);
    constexpr long members = 200;
    // One list node a member, one symbol and one entry: no member list is
    // copied as the chain grows.
    const long made = allocations_of([&] {
        managed_form::sequence::token_type chain = a & a;
        for (long i = 2; i < members; ++i) chain = std::move(chain) & a;
        (void)(std::move(chain) + "S");
    });
    EXPECT_EQ(made, members + 2);
}

TEST(composition_cost, a_named_alternative_set_is_its_entry_symbol_and_members) {
    const runtime::started_units_type units(managed_form::run::units());
    const pointer_type a = pointers::new_pointer(+"a"sv);
    EXPECT_EQ(allocations_of([&] { (void)((a / a) + "A"); }), 4);
    EXPECT_EQ(allocations_of([&] { (void)(((a & a) & a) + "S"); }), 5);
}

}  // namespace
