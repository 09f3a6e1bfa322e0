// The cost of composing, tying, rendering and parsing at scale, for both
// forms and for a baseline that does the same work by hand.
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
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>
#include <pthread.h>

#if GRAMMAR_FORMS_BENCH_PEGTL
#include <tao/pegtl.hpp>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "grammar_forms/managed_form/managed_form-parse.hpp"
#include "grammar_forms/managed_form/managed_form-pointers.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/managed_form/managed_form-selection.hpp"
#include "grammar_forms/managed_form/managed_form-sequence.hpp"
#include "grammar_forms/managed_form/managed_form.hpp"
#include "grammar_forms/raw_form/raw_form-parse.hpp"
#include "grammar_forms/raw_form/raw_form-selection.hpp"
#include "grammar_forms/raw_form/raw_form-sequence.hpp"
#include "grammar_forms/raw_form/raw_form.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "managed_form/managed_form-run-grammar.hpp"
#include "raw_form/raw_form-run-grammar.hpp"
#include "support/counting_allocator.hpp"
#include "testing/managed_form-testing.hpp"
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

// Parsing: generated lines of two shapes, "1+2*3+..." (long) and
// "((...(1)...))" (deep), of N words each counting the closing "EOF", parsed
// by both forms with the grammar their programs build; by a hand-written
// recursive-descent parser of the same grammar factored (E -> T ('+' E)?),
// building the same tree, where the programs build the grammar it is
// written for; and by PEGTL where it is installed, which matches the line's
// characters and builds no tree. Every benchmark runs on a thread with a
// stack large enough for the recursive parsers at the deepest N.
namespace parsing {

// A line of `words` words, "EOF" included; `words` is even.
std::string long_line(std::int64_t words) {
    std::string line = "1";
    for (std::int64_t i = 1; 2 * i < words - 1; ++i) line += i % 2 == 0 ? "+1" : "*2";
    return line;
}

std::string deep_line(std::int64_t words) {
    const auto depth = static_cast<std::size_t>((words - 2) / 2);
    return std::string(depth, '(') + "1" + std::string(depth, ')');
}

using line_maker_type = std::string (*)(std::int64_t);

// The listing the hand-written parser is written for.
constexpr std::string_view baseline_listing = "L := E EOF\nE := T + E | T\nT := F * T | F\nF := ( E ) | integer\n";

// The hand-written parser: the grammar factored, on the C++ call stack, the
// tree flat in pre-order as the forms' trees are (a label, a word's text
// copied, the size of the subtree).
class baseline_type {
public:
    struct node_type {
        std::uint32_t label;
        std::uint32_t text_at, text_size;
        std::uint32_t extent;
    };

    explicit baseline_type(std::span<const raw_form::parse::word_type> words) : words_(words) {}

    // Whether the line parses; the tree is then built.
    bool parse() {
        nodes_.clear();
        texts_.clear();
        const std::size_t l = open(label_l);
        if (!e() || !take("EOF")) return false;
        close(l);
        return at_ == words_.size();
    }

    std::string text() const {
        std::string line;
        std::vector<std::size_t> ends;
        for (std::size_t at = 0; at < nodes_.size(); ++at) {
            while (!ends.empty() && ends.back() == at) {
                line += ']';
                ends.pop_back();
            }
            if (at != 0) line += ' ';
            const node_type& node = nodes_[at];
            if (node.label == word) {
                line += std::string_view(texts_).substr(node.text_at, node.text_size);
            } else if (node.label == word_eof) {
                line += "EOF";
            } else {
                line += '[';
                line += labels[node.label];
                ends.push_back(at + node.extent);
            }
        }
        line.append(ends.size(), ']');
        return line;
    }

private:
    enum : std::uint32_t { label_l, label_e, label_sum, label_t, label_product, label_f, label_parens, word, word_eof };
    static constexpr std::string_view labels[] = {"L", "E", "T + E", "T", "F * T", "F", "( E )"};

    bool next_is(std::string_view terminal) const { return at_ < words_.size() && words_[at_].terminal == terminal; }
    bool take(std::string_view terminal) {
        if (!next_is(terminal)) return false;
        const std::string_view taken = words_[at_++].text;
        nodes_.push_back({terminal == "EOF" ? word_eof : word, static_cast<std::uint32_t>(texts_.size()),
                          static_cast<std::uint32_t>(taken.size()), 1});
        texts_ += taken;
        return true;
    }
    std::size_t open(std::uint32_t label) {
        nodes_.push_back({label, 0, 0, 1});
        return nodes_.size() - 1;
    }
    void close(std::size_t node) { nodes_[node].extent = static_cast<std::uint32_t>(nodes_.size() - node); }

    // E -> T ('+' E)?, T -> F ('*' T)?: the node of the longer alternative
    // goes in once the operator is seen.
    bool e() { return binary(label_e, label_sum, "+", &baseline_type::t, &baseline_type::e); }
    bool t() { return binary(label_t, label_product, "*", &baseline_type::f, &baseline_type::t); }
    bool binary(std::uint32_t rule, std::uint32_t longer, std::string_view op, bool (baseline_type::*left)(),
                bool (baseline_type::*right)()) {
        const std::size_t node = open(rule);
        const std::size_t first = nodes_.size();
        if (!(this->*left)()) return false;
        if (next_is(op)) {
            nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(first), {longer, 0, 0, 1});
            take(op);
            if (!(this->*right)()) return false;
            close(first);
        }
        close(node);
        return true;
    }
    bool f() {
        const std::size_t node = open(label_f);
        if (next_is("(")) {
            const std::size_t parens = open(label_parens);
            take("(");
            if (!e() || !take(")")) return false;
            close(parens);
        } else if (!take("integer")) {
            return false;
        }
        close(node);
        return true;
    }

    std::span<const raw_form::parse::word_type> words_;
    std::size_t at_ = 0;
    std::vector<node_type> nodes_;
    std::string texts_;

public:
    void restart() noexcept { at_ = 0; }
};

// The shipped grammar's listing, as the raw form renders its rules.
std::string listing_of(const raw_form::run::grammar_type& g) {
    return "L := " + g.l->image() + "\nE := " + g.e->image() + "\nT := " + g.t->image() + "\nF := " + g.f->image() +
           "\n";
}

void raw_parse(benchmark::State& state, line_maker_type make) {
    measure_type measure(state);
    const raw_form::run::grammar_type grammar = raw_form::run::build_grammar();
    const std::string line = make(measure.items());
    const auto words = std::get<0>(raw_form::parse::lexer_type(grammar.l).words(line));
    raw_form::parse::testing::counts_type counts;
    (void)raw_form::parse::testing::counted_parse(grammar.l, words, counts);
    for (auto _ : state) {
        measure.begin();
        auto result = raw_form::parse::parse(grammar.l, words);
        benchmark::DoNotOptimize(result);
        measure.end();
        measure.untimed([&] { result = {}; });
    }
    state.counters["memo_bytes_per_word"] = static_cast<double>(counts.memo_bytes) / static_cast<double>(words.size());
    raw_form::testing::release_free_store();
}

void managed_parse(benchmark::State& state, line_maker_type make) {
    measure_type measure(state);
    const grammar_forms::runtime::started_units_type units(managed_form::run::units());
    const managed_form::run::grammar_type grammar = managed_form::run::build_grammar();
    const std::string line = make(measure.items());
    const auto words = std::get<0>(managed_form::parse::lexer_type(grammar.l).words(line));
    managed_form::parse::testing::counts_type counts;
    (void)managed_form::parse::testing::counted_parse(grammar.l, words, counts);
    for (auto _ : state) {
        measure.begin();
        auto result = managed_form::parse::parse(grammar.l, words);
        benchmark::DoNotOptimize(result);
        measure.end();
        measure.untimed([&] { result = {}; });
    }
    state.counters["memo_bytes_per_word"] = static_cast<double>(counts.memo_bytes) / static_cast<double>(words.size());
}

void baseline_parse(benchmark::State& state, line_maker_type make) {
    measure_type measure(state);
    const raw_form::run::grammar_type grammar = raw_form::run::build_grammar();
    const std::string line = make(measure.items());
    const auto words = std::get<0>(raw_form::parse::lexer_type(grammar.l).words(line));
    for (auto _ : state) {
        std::optional<baseline_type> parser;
        measure.untimed([&] { parser.emplace(words); });
        measure.begin();
        benchmark::DoNotOptimize(parser->parse());
        measure.end();
        measure.untimed([&] { parser.reset(); });
    }
    raw_form::testing::release_free_store();
}

#if GRAMMAR_FORMS_BENCH_PEGTL
namespace pegtl = tao::pegtl;

// The grammar factored, as the hand-written parser has it.
namespace factored {
struct e;
struct f : pegtl::sor<pegtl::seq<pegtl::one<'('>, e, pegtl::one<')'>>, pegtl::plus<pegtl::digit>> {};
struct t : pegtl::seq<f, pegtl::opt<pegtl::one<'*'>, t>> {};
struct e : pegtl::seq<t, pegtl::opt<pegtl::one<'+'>, e>> {};
struct l : pegtl::seq<e, pegtl::eof> {};
}  // namespace factored

// The grammar as the forms' programs write it: ordered choice, the longer
// alternative first.
namespace ordered {
struct e;
struct f : pegtl::sor<pegtl::seq<pegtl::one<'('>, e, pegtl::one<')'>>, pegtl::plus<pegtl::digit>> {};
struct t : pegtl::sor<pegtl::seq<f, pegtl::one<'*'>, t>, f> {};
struct e : pegtl::sor<pegtl::seq<t, pegtl::one<'+'>, e>, t> {};
struct l : pegtl::seq<e, pegtl::eof> {};
}  // namespace ordered

template <class Grammar>
void pegtl_parse(benchmark::State& state, line_maker_type make) {
    measure_type measure(state);
    const std::string line = make(measure.items());
    for (auto _ : state) {
        measure.begin();
        pegtl::memory_input in(line, "line");
        benchmark::DoNotOptimize(pegtl::parse<Grammar>(in));
        measure.end();
    }
}
#endif

void parse_sizes(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t n : {1000, 10000, 100000, 1000000}) benchmark->Arg(n);
    benchmark->Unit(benchmark::kMillisecond);
}

// Registers the parse benchmarks; says what it leaves out, and why.
void register_parse_benchmarks() {
    const struct {
        std::string_view name;
        line_maker_type make;
    } shapes[] = {{"long", long_line}, {"deep", deep_line}};
    bool baseline = false;
    {
        const raw_form::run::grammar_type grammar = raw_form::run::build_grammar();
        baseline = listing_of(grammar) == baseline_listing;
        // The hand-written tree is the forms' tree, on a line of each shape.
        for (const auto& shape : shapes) {
            const std::string line = shape.make(1000);
            const auto words = std::get<0>(raw_form::parse::lexer_type(grammar.l).words(line));
            baseline_type parser(words);
            baseline = baseline && parser.parse() &&
                       parser.text() == std::get<0>(raw_form::parse::parse(grammar.l, words)).text();
        }
        raw_form::testing::release_free_store();
    }
    if (!baseline) {
        std::fputs(
            "forms_bench: the programs build another grammar than the hand-written parser's, or another "
            "tree: baseline/parse_* left out\n",
            stderr);
    }
#if !GRAMMAR_FORMS_BENCH_PEGTL
    std::fputs("forms_bench: built without PEGTL (tao-pegtl-dev): pegtl/parse_* left out\n", stderr);
#endif
    for (const auto& shape : shapes) {
        const std::string operation = "parse_" + std::string(shape.name);
        if (baseline) {
            benchmark::RegisterBenchmark(("baseline/" + operation).c_str(), baseline_parse, shape.make)
                ->Apply(parse_sizes);
        }
        benchmark::RegisterBenchmark(("raw_form/" + operation).c_str(), raw_parse, shape.make)->Apply(parse_sizes);
        benchmark::RegisterBenchmark(("managed_form/" + operation).c_str(), managed_parse, shape.make)
            ->Apply(parse_sizes);
#if GRAMMAR_FORMS_BENCH_PEGTL
        benchmark::RegisterBenchmark(("pegtl/" + operation + "_factored").c_str(), pegtl_parse<factored::l>, shape.make)
            ->Apply(parse_sizes);
        // Ordered choice re-parses T and F at each level of nesting: time
        // 4^depth on the deep shape, which it is not given.
        if (shape.name == "long") {
            benchmark::RegisterBenchmark(("pegtl/" + operation + "_ordered").c_str(), pegtl_parse<ordered::l>,
                                         shape.make)
                ->Apply(parse_sizes);
        }
#endif
    }
}

}  // namespace parsing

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

// The benchmarks, on a thread whose stack holds the recursive parsers'
// deepest call chains: a million words deep, some hundred bytes a level.
struct arguments_type {
    int count;
    char** values;
    int status;
};

void* run_benchmarks(void* data) {
    auto& arguments = *static_cast<arguments_type*>(data);
    benchmark::Initialize(&arguments.count, arguments.values);
    if (benchmark::ReportUnrecognizedArguments(arguments.count, arguments.values)) {
        arguments.status = 1;
        return nullptr;
    }
    parsing::register_parse_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return nullptr;
}

}  // namespace

int main(int count, char** values) {
    constexpr std::size_t stack_size = std::size_t{2} << 30;
    arguments_type arguments{count, values, 0};
    pthread_attr_t attributes;
    pthread_t thread{};
    if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, stack_size) != 0 ||
        pthread_create(&thread, &attributes, run_benchmarks, &arguments) != 0 || pthread_join(thread, nullptr) != 0) {
        std::fputs("forms_bench: no thread with a stack large enough for the parsers\n", stderr);
        return 1;
    }
    return arguments.status;
}
