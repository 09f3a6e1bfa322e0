// The cost of composing, tying and rendering at scale, for both forms and
// for a baseline that does the same work by hand.
//
// Benchmarks are named FORM/OPERATION/N: N members or symbols, each an item.
// Besides the time of an iteration, each reports ns_per_item, the CPU time
// of an iteration over its N items in nanoseconds (the CPU column over N;
// the console prints it with an "s" after it, as it does every inverted
// rate, but the number is nanoseconds), and allocs_per_item: the
// allocations made while it is timed, by every form of operator new and
// operator new[], as the test support's global allocation functions count
// them (support/counting_allocator.hpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "support/counting_allocator.hpp"
#include "testing/raw_form-testing.hpp"

namespace {

using namespace std::string_view_literals;

// Counts the allocations of the timed part of each iteration, and reports
// items, nanoseconds and allocations per item when the benchmark ends.
class measure_type {
public:
    explicit measure_type(benchmark::State& state) : state_(state), items_(state.range(0)) {}
    measure_type(const measure_type&) = delete;
    measure_type& operator=(const measure_type&) = delete;
    ~measure_type() {
        const std::int64_t total = items_ * static_cast<std::int64_t>(state_.iterations());
        state_.SetItemsProcessed(total);
        state_.counters["allocs_per_item"] = static_cast<double>(counted_) / static_cast<double>(total);
        // An inverted rate is the CPU time in seconds over (value times
        // iterations); a value of N billionths makes it nanoseconds an item.
        state_.counters["ns_per_item"] =
            benchmark::Counter(static_cast<double>(items_) * 1e-9,
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    std::int64_t items() const noexcept { return items_; }

    // Runs `action` outside the clock and the count.
    template <class Action>
    void untimed(Action action) {
        state_.PauseTiming();
        action();
        state_.ResumeTiming();
    }

    void begin() noexcept { start_ = made(); }
    void end() noexcept { counted_ += made() - start_; }

private:
    static std::int64_t made() noexcept { return test_support::allocations::made(); }

    benchmark::State& state_;
    std::int64_t items_;
    std::int64_t start_ = 0;
    std::int64_t counted_ = 0;
};

// The baseline, for the operations that build chains and render them: a bare
// chain with one allocation a member, and names appended to one string.
struct chain_node_type {
    const std::string* item;
    chain_node_type* next;
};

struct chain_type {
    chain_node_type* first = nullptr;
    chain_node_type* last = nullptr;

    void append(const std::string* item) {
        auto* node = new chain_node_type{item, nullptr};  // NOLINT(cppcoreguidelines-owning-memory)
        (first == nullptr ? first : last->next) = node;
        last = node;
    }
    void release() noexcept {
        while (first != nullptr) delete std::exchange(first, first->next);  // NOLINT(cppcoreguidelines-owning-memory)
        last = nullptr;
    }
};

void baseline_sequence(benchmark::State& state) {
    measure_type measure(state);
    const std::string name = "a";
    for (auto _ : state) {
        measure.begin();
        chain_type chain;
        for (std::int64_t i = 0; i < measure.items(); ++i) chain.append(&name);
        benchmark::DoNotOptimize(chain.first);
        measure.end();
        measure.untimed([&] { chain.release(); });
    }
}

// A named set: the record that names a chain of two members.
struct named_set_type {
    // cppcheck-suppress unusedStructMember ; it names the set, as a symbol's name does, and nothing reads it here
    const std::string* name = nullptr;
    chain_type members;
};

void baseline_alternatives(benchmark::State& state) {
    measure_type measure(state);
    const std::string name = "A";
    const std::string member = "a";
    std::vector<named_set_type*> sets(static_cast<std::size_t>(measure.items()));
    for (auto _ : state) {
        measure.begin();
        for (named_set_type*& set : sets) {
            set = new named_set_type{&name, {}};  // NOLINT(cppcoreguidelines-owning-memory)
            set->members.append(&member);
            set->members.append(&member);
        }
        benchmark::DoNotOptimize(sets.data());
        measure.end();
        measure.untimed([&] {
            for (named_set_type* set : sets) {
                set->members.release();
                delete set;  // NOLINT(cppcoreguidelines-owning-memory)
            }
        });
    }
}

void baseline_render(benchmark::State& state) {
    measure_type measure(state);
    const std::string name = "a";
    chain_type chain;
    for (std::int64_t i = 0; i < measure.items(); ++i) chain.append(&name);
    for (auto _ : state) {
        measure.begin();
        std::string text;
        for (const chain_node_type* node = chain.first; node != nullptr; node = node->next) {
            text += *node->item;
            if (node->next != nullptr) text += ' ';
        }
        benchmark::DoNotOptimize(text.data());
        measure.end();
    }
    chain.release();
}

// raw_form: the free store is released between iterations, outside the
// clock, so that it does not grow without bound.
namespace raw {

using raw_form::token_access_type;
using raw_form::operator+;
using raw_form::selection::operator/;
using raw_form::sequence::operator&;
namespace selection = raw_form::selection;
namespace sequence = raw_form::sequence;

void sequence_(benchmark::State& state) {
    measure_type measure(state);
    for (auto _ : state) {
        token_access_type a;
        measure.untimed([&] { a = +"a"sv; });
        measure.begin();
        sequence::token_type chain = a & a;
        for (std::int64_t i = 2; i < measure.items(); ++i) chain = chain & a;
        benchmark::DoNotOptimize(chain + "S");
        measure.end();
        measure.untimed(raw_form::testing::release_free_store);
    }
}

void alternatives(benchmark::State& state) {
    measure_type measure(state);
    for (auto _ : state) {
        token_access_type a;
        token_access_type b;
        measure.untimed([&] {
            a = +"a"sv;
            b = +"b"sv;
        });
        measure.begin();
        for (std::int64_t i = 0; i < measure.items(); ++i) benchmark::DoNotOptimize((a / b) + "A");
        measure.end();
        measure.untimed(raw_form::testing::release_free_store);
    }
}

void tie(benchmark::State& state) {
    measure_type measure(state);
    for (auto _ : state) {
        std::vector<selection::token_access_type> rules;
        token_access_type rule;
        measure.untimed([&] {
            const token_access_type a = +"a"sv;
            rule = (a / a) + "R";
            for (std::int64_t i = 0; i < measure.items(); ++i)
                rules.push_back(raw_form::allocate<selection::token_type>());
        });
        measure.begin();
        for (const selection::token_access_type& target : rules) raw_form::assign(target, rule);
        measure.end();
        measure.untimed([&] {
            rules = {};
            raw_form::testing::release_free_store();
        });
    }
}

void render(benchmark::State& state) {
    measure_type measure(state);
    const token_access_type a = +"a"sv;
    sequence::token_type chain = a & a;
    for (std::int64_t i = 2; i < measure.items(); ++i) chain = chain & a;
    for (auto _ : state) {
        measure.begin();
        benchmark::DoNotOptimize(chain.image());
        measure.end();
    }
    raw_form::testing::release_free_store();
}

}  // namespace raw

// managed_form: its units run as in the program, started afresh between
// iterations, outside the clock, so that the store does not grow without
// bound.
namespace managed {

using managed_form::pointers::pointer_type;
using managed_form::selection::operator/;
using managed_form::sequence::operator&;
using namespace managed_form::constructors;
namespace pointers = managed_form::pointers;
namespace selection = managed_form::selection;
namespace sequence = managed_form::sequence;

// The program's units, started for one iteration at a time.
using units_type = std::optional<grammar_forms::runtime::started_units_type>;

void sequence_(benchmark::State& state) {
    measure_type measure(state);
    for (auto _ : state) {
        pointer_type a;
        units_type units;
        measure.untimed([&] {
            units.emplace(managed_form::run::units());
            a = pointers::new_pointer(+"a"sv);
        });
        measure.begin();
        sequence::token_type chain = a & a;
        for (std::int64_t i = 2; i < measure.items(); ++i) chain = std::move(chain) & a;
        benchmark::DoNotOptimize(std::move(chain) + "S");
        measure.end();
        measure.untimed([&] { units.reset(); });
    }
}

void alternatives(benchmark::State& state) {
    measure_type measure(state);
    for (auto _ : state) {
        pointer_type a;
        pointer_type b;
        units_type units;
        measure.untimed([&] {
            units.emplace(managed_form::run::units());
            a = pointers::new_pointer(+"a"sv);
            b = pointers::new_pointer(+"b"sv);
        });
        measure.begin();
        for (std::int64_t i = 0; i < measure.items(); ++i) benchmark::DoNotOptimize((a / b) + "A");
        measure.end();
        measure.untimed([&] { units.reset(); });
    }
}

void tie(benchmark::State& state) {
    measure_type measure(state);
    for (auto _ : state) {
        std::vector<pointer_type> placeholders;
        pointer_type rule;
        units_type units;
        measure.untimed([&] {
            units.emplace(managed_form::run::units());
            const pointer_type a = pointers::new_pointer(+"a"sv);
            rule = (a / a) + "R";
            for (std::int64_t i = 0; i < measure.items(); ++i) {
                placeholders.push_back(pointers::new_pointer(selection::null_selection()));
            }
        });
        measure.begin();
        for (const pointer_type placeholder : placeholders) pointers::replace_element(placeholder, rule);
        measure.end();
        measure.untimed([&] { units.reset(); });
    }
}

void render(benchmark::State& state) {
    measure_type measure(state);
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const pointer_type a = pointers::new_pointer(+"a"sv);
    sequence::token_type chain = a & a;  // gone before the store is
    for (std::int64_t i = 2; i < measure.items(); ++i) chain = std::move(chain) & a;
    for (auto _ : state) {
        measure.begin();
        benchmark::DoNotOptimize(chain.image());
        measure.end();
    }
}

}  // namespace managed

#if defined(__GLIBC__)
// Memory freed between iterations stays with the process: a large block
// given back to the system and taken again costs page faults that belong to
// no form, and would grow with N.
[[maybe_unused]] const bool memory_kept = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();
#endif

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t n : {1000, 10000, 100000}) benchmark->Arg(n);
}

BENCHMARK(baseline_sequence)->Name("baseline/sequence")->Apply(sizes);
BENCHMARK(raw::sequence_)->Name("raw_form/sequence")->Apply(sizes);
BENCHMARK(managed::sequence_)->Name("managed_form/sequence")->Apply(sizes);
BENCHMARK(baseline_alternatives)->Name("baseline/alternatives")->Apply(sizes);
BENCHMARK(raw::alternatives)->Name("raw_form/alternatives")->Apply(sizes);
BENCHMARK(managed::alternatives)->Name("managed_form/alternatives")->Apply(sizes);
BENCHMARK(raw::tie)->Name("raw_form/tie")->Apply(sizes);
BENCHMARK(managed::tie)->Name("managed_form/tie")->Apply(sizes);
BENCHMARK(baseline_render)->Name("baseline/render")->Apply(sizes);
BENCHMARK(raw::render)->Name("raw_form/render")->Apply(sizes);
BENCHMARK(managed::render)->Name("managed_form/render")->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
