// Both programs as built: their exact output, how they end, what they do
// when standard output fails, and what strace, addr2line and valgrind see.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/grammar_shape.hpp"
#include "support/listing.hpp"
#include "support/process.hpp"
#include "support/report.hpp"
#include "support/sanitizers.hpp"

namespace {

using test_support::launch;
using test_support::launch_type;
using test_support::outcome_type;
using test_support::output_type;

const std::string listing(test_support::expected_listing);

// The whole standard error of a failed write, and of memory running out.
const testing::Matcher<const std::string&> failed_write_report = test_support::report_of(
    "", "grammar_forms::runtime::write_error_type", "Message: write to standard output failed: [A-Za-z ]+\n");
const testing::Matcher<const std::string&> out_of_memory_report =
    test_support::report_of("", "std::bad_alloc", "Message: std::bad_alloc\n");

// `text` as strace shows it between the quotes of a call's argument.
std::string as_strace_shows(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::string_view letters = "\f\n\r\t\v", escapes = "fnrtv";
        if (const std::size_t letter = letters.find(static_cast<char>(c)); letter != std::string_view::npos) {
            shown.append({'\\', escapes[letter]});
        } else if (c == '"' || c == '\\') {
            shown.append({'\\', static_cast<char>(c)});
        } else if (c >= ' ' && c < 0x7f) {
            shown.push_back(static_cast<char>(c));
        } else {
            // In octal, with three digits when a digit 0 to 7 follows.
            const bool digit_follows = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
            shown.push_back('\\');
            if (digit_follows || c >= 0100) shown.push_back(static_cast<char>('0' + (c >> 6)));
            if (digit_follows || c >= 010) shown.push_back(static_cast<char>('0' + ((c >> 3) & 7)));
            shown.push_back(static_cast<char>('0' + (c & 7)));
        }
    }
    return shown;
}

// `text` as a regular expression that matches it alone.
std::string as_pattern(std::string_view text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string_view(R"(\^$.|?*+()[]{}/)").find(c) != std::string_view::npos) pattern.push_back('\\');
        pattern.push_back(c);
    }
    return pattern;
}

bool tool_exists(const std::string& tool) { return launch({{"sh", "-c", "command -v " + tool}}).exit_status == 0; }

const test_support::listed_grammar_type grammar = test_support::read_listing();

struct program_case {
    const char* path;  // the program as shipped
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    const char* faults_path;  // its test build with failing allocations; empty when not built
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    test_support::count_type allocations;  // what a normal run of it allocates
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    int kept_at_exit;  // heap blocks it never gives back: raw_form-run's free store
};

void PrintTo(const program_case& program, std::ostream* out) { *out << program.path; }

class program : public testing::TestWithParam<program_case> {
protected:
    static std::string path() { return GetParam().path; }
};

TEST_P(program, writes_exactly_the_listing_and_nothing_else) {
    struct run_case {
        std::string_view name;
        launch_type launch;
    };
    const run_case cases[] = {
        {"plain", {{path()}}},
        {"arguments", {{path(), "--help", "-x", "", "file.txt"}}},
        {"stdin closed", {{path()}, std::nullopt, output_type::captured, true}},
        {"empty environment", {{path()}, std::vector<std::string>{}}},
        {"odd environment",
         {{path()},
          std::vector<std::string>{"LANG=xx_XX.bogus", "LC_ALL=C.UTF-8", "POSIXLY_CORRECT=1", "MALLOC_PERTURB_=165",
                                   "=", "NOEQUALS", std::string(10000, 'v') + "=1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const outcome_type outcome = launch(c.launch);
        EXPECT_EQ(outcome.out, listing);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST_P(program, a_failed_write_is_reported_with_status_1) {
    struct failure_case {
        std::string_view name;
        output_type output;
        std::string_view reason;
    };
    const failure_case cases[] = {
        {"full device", output_type::full_device, "No space left on device"},
        {"closed", output_type::closed, "Bad file descriptor"},
        {"gone reader", output_type::gone_reader, "Broken pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const outcome_type outcome = launch({{path()}, std::nullopt, c.output});
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_TRUE(failed_write_report.Matches(outcome.err)) << outcome.err;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    }
}

TEST_P(program, lines_written_before_a_failed_write_stand) {
    // The file-size limit falls at the start of each line in turn, and then
    // inside it, 3 bytes in and just before its line feed: there the system
    // takes the line up to the limit, and the write of the rest fails. The
    // cut line stays in the file.
    std::vector<std::size_t> limits;
    for (std::size_t start = 0; start < listing.size(); start = listing.find('\n', start) + 1) {
        limits.push_back(start);
        limits.push_back(start + 3);
        limits.push_back(listing.find('\n', start));
    }
    for (const std::size_t limit : limits) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        launch_type limited{{path()}};
        limited.file_size_limit = static_cast<long>(limit);
        const outcome_type outcome = launch(limited);
        EXPECT_EQ(outcome.out, listing.substr(0, limit));
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_TRUE(failed_write_report.Matches(outcome.err)) << outcome.err;
        EXPECT_NE(outcome.err.find("File too large"), std::string::npos) << outcome.err;  // EFBIG
    }
}

TEST_P(program, a_write_the_system_cuts_short_is_continued_or_reported) {
    if (test_support::sanitized) GTEST_SKIP() << "strace traces the process, which the leak checker must do itself";
    if (!tool_exists("strace")) GTEST_SKIP() << "strace is not installed";
    struct cut_case {
        std::string_view name;
        std::string injection;  // what strace makes the first write do instead
        std::string out;
        testing::Matcher<const std::string&> err;
        int exit_status;
    };
    const cut_case cases[] = {
        {"no bytes taken", "retval=0", "",
         test_support::report_of(
             "", "grammar_forms::runtime::write_error_type",
             "Message: write to standard output failed: the system took no bytes and reported no error\n"),
         1},
        // The first 4 bytes count as written though they were not: the rest
        // of the line must follow from there.
        {"part of a line taken", "retval=4", listing.substr(4), std::string(), 0},
        {"interrupted", "error=EINTR", listing, std::string(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const outcome_type outcome = launch({{"strace", "-o", "/dev/null", "-e", "trace=write", "-e",
                                              "inject=write:" + c.injection + ":when=1", path()}});
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_TRUE(c.err.Matches(outcome.err)) << outcome.err;
        EXPECT_EQ(outcome.exit_status, c.exit_status);
    }
}

TEST_P(program, a_full_non_blocking_output_is_waited_on) {
    if (test_support::sanitized) GTEST_SKIP() << "strace traces the process, which the leak checker must do itself";
    if (!tool_exists("strace")) GTEST_SKIP() << "strace is not installed";
    const std::string wait = R"(poll\(\[\{fd=1, events=POLLOUT\}\], 1, -1\))";
    struct wait_case {
        std::string_view name;
        std::vector<std::string> injection;  // strace's options
        std::string waits;                   // the calls after the first write, as a regular expression
    };
    const wait_case cases[] = {
        {"waited on", {}, wait},
        {"the wait interrupted by a signal",
         {"-e", "inject=poll:error=EINTR:when=1"},
         wait + R"( += -1 EINTR .*\(INJECTED\)\n)" + wait + " += 1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char trace_path[] = "/tmp/program-trace-XXXXXX";
        close(mkstemp(trace_path));
        std::vector<std::string> command{"strace", "-o", trace_path, "-e", "trace=write,poll"};
        command.insert(command.end(), c.injection.begin(), c.injection.end());
        command.push_back(path());
        launch_type full{command, std::nullopt, output_type::full_nonblocking_pipe};
        // The pipe is drained once the program has met it full, or after a
        // minute in any case.
        full.before_draining = [&trace_path] {
            for (int i = 0; i < 6000 && test_support::read_file(trace_path).find("EAGAIN") == std::string::npos; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        const outcome_type outcome = launch(full);
        const std::string trace = test_support::read_file(trace_path);
        unlink(trace_path);
        EXPECT_EQ(outcome.out, listing);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.exit_status, 0);
        // The first write met the pipe full, and the program waited on it.
        const std::string_view first_line = test_support::lines_of(listing).front();
        const std::string first_write = R"(write\(1, ")" + as_pattern(as_strace_shows(first_line)) + R"(", )" +
                                        std::to_string(first_line.size()) + R"(\))";
        EXPECT_TRUE(std::regex_search(trace, std::regex(first_write + R"( += -1 EAGAIN.*\n)" + c.waits))) << trace;
    }
}

TEST_P(program, writes_each_line_in_one_write_to_standard_output) {
    if (test_support::sanitized) GTEST_SKIP() << "strace traces the process, which the leak checker must do itself";
    if (!tool_exists("strace")) GTEST_SKIP() << "strace is not installed";
    char trace_path[] = "/tmp/program-trace-XXXXXX";
    close(mkstemp(trace_path));
    // strace shows a string whole up to the size it is given.
    const outcome_type outcome =
        launch({{"strace", "-o", trace_path, "-s", std::to_string(listing.size()), "-e", "trace=write", path()}});
    const std::string trace = test_support::read_file(trace_path);
    unlink(trace_path);
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;

    std::vector<std::string> lines_to_stdout;
    std::istringstream calls(trace);
    const std::regex write_call(R"re(write\((\d+), "(.*)", (\d+)\) += (\d+))re");
    for (std::string call; std::getline(calls, call);) {
        std::smatch match;
        if (!std::regex_search(call, match, write_call)) continue;
        EXPECT_EQ(match[1], "1") << call;
        EXPECT_EQ(match[3], match[4]) << call;
        lines_to_stdout.push_back(match[2]);
    }
    const std::vector<std::string_view> lines = test_support::lines_of(listing);
    std::vector<std::string> shown_lines(lines.size());
    std::ranges::transform(lines, shown_lines.begin(), as_strace_shows);
    EXPECT_EQ(lines_to_stdout, shown_lines);
}

TEST_P(program, traceback_addresses_map_to_functions_down_to_main) {
    if (!tool_exists("addr2line")) GTEST_SKIP() << "addr2line is not installed";
    const outcome_type failed = launch({{path()}, std::nullopt, output_type::full_device});
    ASSERT_TRUE(failed_write_report.Matches(failed.err)) << failed.err;

    const std::vector<std::uintptr_t> addresses = test_support::traceback_addresses(failed.err);
    const std::vector<std::string> functions = test_support::functions_at(path(), addresses);
    ASSERT_EQ(functions.size(), addresses.size());
    ASSERT_FALSE(functions.empty());
    for (const auto& function : functions) EXPECT_NE(function, "??");
    EXPECT_NE(functions.front().find("put_line"), std::string::npos) << functions.front();
    EXPECT_EQ(functions.back(), "main");
}

// The address of a function of a program, from its symbol table.
std::optional<std::uintptr_t> address_of(const std::string& program, const std::string& function) {
    const outcome_type symbols = launch({{"nm", "--defined-only", program}});
    const std::regex line("(^|\n)([0-9a-f]+) [Tt] " + function + "\n");
    std::smatch match;
    if (!std::regex_search(symbols.out, match, line)) return std::nullopt;
    return static_cast<std::uintptr_t>(std::stoull(match[2], nullptr, 16));
}

TEST_P(program, stack_from_main_on_of_a_normal_and_a_failing_run) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the measurement sets a breakpoint, written for x86-64 alone";
#endif
    if (test_support::sanitized) {
        GTEST_SKIP() << "the measurement traces the process, which the leak checker must do itself";
    }
    if (!tool_exists("nm")) GTEST_SKIP() << "nm is not installed";
    const auto main_address = address_of(path(), "main");
    ASSERT_TRUE(main_address) << "no main in " << path();
    launch_type normal{{path()}, std::vector<std::string>{}};
    normal.measure_stack_from = main_address;
    launch_type failing = normal;
    failing.output = output_type::full_device;
    const outcome_type normal_run = launch(normal);
    const outcome_type failing_run = launch(failing);
    ASSERT_EQ(normal_run.exit_status, 0);
    ASSERT_EQ(failing_run.exit_status, 1);
    std::printf("stack used from main on: %ld bytes in a normal run, %ld in a failing one\n", normal_run.stack_used,
                failing_run.stack_used);
    EXPECT_GT(normal_run.stack_used, 0);
    EXPECT_GT(failing_run.stack_used, 0);
    // The C++ run-time's unwinder keeps its context and the state of a frame
    // on the stack while it searches the failing call chain for a handler:
    // that is all a failing run may need beyond a normal one, as the report's
    // own buffers are static.
#ifdef _LIBCPP_VERSION
    // LLVM's libunwind: its search for a handler and the report's walk of the
    // chain each keep a context and a cursor on the stack.
    constexpr long unwinder_allowance = 4096;
#else
    constexpr long unwinder_allowance = 2048;  // libgcc's
#endif
    EXPECT_LE(failing_run.stack_used, normal_run.stack_used + unwinder_allowance);
}

#ifdef _LIBCPP_VERSION
// With libc++ the unwinder is LLVM's libunwind alone: GCC's loaded beside it
// would be a second set of the _Unwind_ calls that the traceback and every
// throw go through.
TEST_P(program, loads_llvms_unwinder_and_not_gccs) {
    if (PROGRAMS_LINKED_STATICALLY) GTEST_SKIP() << "a static program loads no library";
    // The dynamic loader lists what it loads, and stops there.
    const outcome_type loaded = launch({{path()}, std::vector<std::string>{"LD_TRACE_LOADED_OBJECTS=1"}});
    ASSERT_EQ(loaded.exit_status, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("libunwind.so.1 "), std::string::npos) << loaded.out;
    EXPECT_EQ(loaded.out.find("libgcc_s"), std::string::npos) << loaded.out;
}
#endif

TEST_P(program, valgrind_finds_no_error) {
    if (test_support::sanitized) GTEST_SKIP() << "valgrind cannot run a sanitized program";
    if (PROGRAMS_LINKED_STATICALLY)
        GTEST_SKIP() << "valgrind cannot follow the heap of a static program: see the debug preset";
    if (!tool_exists("valgrind")) GTEST_SKIP() << "valgrind is not installed";
    // Every block lost is an error; one still reachable is an error too,
    // but for those the program keeps by design, which must be exactly them.
    const int kept = GetParam().kept_at_exit;
    const outcome_type outcome = launch(
        {{"valgrind", "--error-exitcode=99", "--leak-check=full",
          kept == 0 ? "--errors-for-leak-kinds=all" : "--errors-for-leak-kinds=definite,indirect,possible", path()}});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, listing);
    EXPECT_NE(outcome.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << outcome.err;
    if (kept == 0) {
        EXPECT_NE(outcome.err.find("All heap blocks were freed"), std::string::npos) << outcome.err;
    } else {
        const std::regex reachable_alone(
            "definitely lost: 0 bytes in 0 blocks\n.*indirectly lost: 0 bytes in 0 blocks\n"
            ".*possibly lost: 0 bytes in 0 blocks\n.*still reachable: [0-9,]+ bytes in " +
            std::to_string(kept) + " blocks\n");
        EXPECT_TRUE(std::regex_search(outcome.err, reachable_alone)) << outcome.err;
    }
}

TEST_P(program, every_allocation_failing_ends_in_the_listing_or_the_report) {
    // What the count is made of, for tools/figures.py to write into the
    // README from this test's --gtest_output report.
    RecordProperty("allocations", GetParam().allocations.made_of());
    const std::string faults = GetParam().faults_path;
    if (faults.empty()) GTEST_SKIP() << "the test builds replace malloc, which the sanitizers own";
    const outcome_type counted = launch({{faults}, std::vector<std::string>{"ALLOCATION_FAULT=count"}});
    ASSERT_EQ(counted.out, listing);
    ASSERT_EQ(counted.exit_status, 0);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(counted.err, match, std::regex("allocations: (\\d+)\n"))) << counted.err;
    const int allocations = std::stoi(match[1]);
    std::printf("%s: %d allocations in a normal run\n", path().c_str(), allocations);
    EXPECT_EQ(allocations, GetParam().allocations.value()) << "allocations: " << GetParam().allocations.made_of();
    if (allocations == 0) GTEST_SKIP() << "a normal run allocates nothing here: there is no allocation to make fail";

    int reported = 0;
    for (const std::string mode : {"only:", "from:"}) {
        for (int k = 1; k <= allocations; ++k) {
            SCOPED_TRACE(mode + std::to_string(k));
            const outcome_type outcome =
                launch({{faults}, std::vector<std::string>{"ALLOCATION_FAULT=" + mode + std::to_string(k)}});
            if (outcome.exit_status == 0) {
                EXPECT_EQ(outcome.out, listing);
                EXPECT_EQ(outcome.err, "");
                continue;
            }
            ++reported;
            EXPECT_EQ(outcome.exit_status, 1);
            EXPECT_TRUE(listing.starts_with(outcome.out)) << outcome.out;
            EXPECT_TRUE(outcome.out.empty() || outcome.out.back() == '\n') << outcome.out;
            EXPECT_TRUE(out_of_memory_report.Matches(outcome.err)) << outcome.err;
        }
    }
    // Every allocation from the first on failing, the first included, ends in the report.
    EXPECT_GE(reported, allocations);
}

// The allocations a test build of a program makes before its first write
// fails, on a full device, and after that until it ends.
struct allocations_around_type {
    int before = 0;
    int after = 0;
};

allocations_around_type allocations_around_the_failed_write(const std::string& faults) {
    char trace_path[] = "/tmp/program-trace-XXXXXX";
    close(mkstemp(trace_path));
    launch_type traced{{"strace", "-o", trace_path, "-e", "trace=write", faults},
                       std::vector<std::string>{"ALLOCATION_FAULT=trace"}};
    traced.output = output_type::full_device;
    const outcome_type outcome = launch(traced);
    const std::string trace = test_support::read_file(trace_path);
    unlink(trace_path);
    EXPECT_EQ(outcome.exit_status, 1) << outcome.err;

    allocations_around_type counted;
    bool failed = false;
    std::istringstream calls(trace);
    for (std::string call; std::getline(calls, call);) {
        if (call.starts_with("write(1, ") && call.find("= -1 ENOSPC") != std::string::npos) failed = true;
        if (call.starts_with(R"(write(2, "allocation\n")")) ++(failed ? counted.after : counted.before);
    }
    EXPECT_TRUE(failed) << trace;
    return counted;
}

TEST_P(program, between_a_raise_and_the_exit_only_the_exception_is_allocated) {
    const std::string faults = GetParam().faults_path;
    if (faults.empty()) GTEST_SKIP() << "the test builds replace malloc, which the sanitizers own";
    if (!tool_exists("strace")) GTEST_SKIP() << "strace is not installed";
    const allocations_around_type counted = allocations_around_the_failed_write(faults);
    std::printf("%s: %d allocations before the failed write, %d after it\n", path().c_str(), counted.before,
                counted.after);
#ifdef _LIBCPP_VERSION
    // The exception, and libc++abi's record of the thread's exceptions, made
    // at its first throw; each comes from a static reserve when the heap has
    // no memory left.
    EXPECT_EQ(counted.after, 2);
#else
    EXPECT_EQ(counted.after, 1);               // the exception, or else it comes from the reserve
#endif
}

TEST_P(program, a_failed_write_with_no_memory_left_is_reported_as_such) {
    const std::string faults = GetParam().faults_path;
    if (faults.empty()) GTEST_SKIP() << "the test builds replace malloc, which the sanitizers own";
    if (!tool_exists("strace")) GTEST_SKIP() << "strace is not installed";
        // Every allocation from the failed write on fails. With libstdc++ the
        // first allocation is the C++ run-time's reserve for exceptions: with it
        // gone too, there is no memory for the exception at all. libc++abi's
        // reserve is static.
#ifdef _LIBCPP_VERSION
    const std::string no_reserve;
#else
    const std::string no_reserve = "only:1,";
#endif
    const allocations_around_type counted = allocations_around_the_failed_write(faults);
    launch_type starved{
        {faults},
        std::vector<std::string>{"ALLOCATION_FAULT=" + no_reserve + "from:" + std::to_string(counted.before + 1)}};
    starved.output = output_type::full_device;
    const outcome_type outcome = launch(starved);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_TRUE(failed_write_report.Matches(outcome.err)) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    both, program,
    testing::Values(program_case{RAW_FORM_RUN, RAW_FORM_FAULTS, test_support::raw_form_run_allocations(grammar), 1},
                    program_case{MANAGED_FORM_RUN, MANAGED_FORM_FAULTS,
                                 test_support::managed_form_run_allocations(grammar), 0}),
    [](const auto& instance) { return std::string(instance.index == 0 ? "raw_form" : "managed_form"); });

TEST(a_program, calling_std_terminate_is_reported_from_the_caller_down_to_main) {
    if (!tool_exists("addr2line")) GTEST_SKIP() << "addr2line is not installed";
    const outcome_type failed = launch({{TERMINATING_RUN}});
    EXPECT_EQ(failed.exit_status, 1);
    ASSERT_TRUE(test_support::report_of("", "std::terminate", "").Matches(failed.err)) << failed.err;

    const std::vector<std::uintptr_t> addresses = test_support::traceback_addresses(failed.err);
    const std::vector<std::string> functions = test_support::functions_at(TERMINATING_RUN, addresses);
    ASSERT_EQ(functions.size(), addresses.size());
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(functions.front(), "(anonymous namespace)::give_up_at_once()");
    // Nothing of std::terminate, of what it calls, or of the run-time's handler.
    for (const auto& function : functions) {
        EXPECT_EQ(function.find("terminate"), std::string::npos) << function;
        EXPECT_EQ(function.find("grammar_forms::runtime::(anonymous namespace)"), std::string::npos) << function;
        EXPECT_NE(function, "??");
    }
    EXPECT_EQ(functions.back(), "main");
}

TEST(a_host, keeps_what_it_wrote_to_standard_output_before_an_uncaught_failure) {
    for (const std::string way : {"printf", "cout", "wcout"}) {
        SCOPED_TRACE(way);
        const outcome_type outcome = launch({{HOST_RUN, way}});
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_EQ(outcome.out, "written by " + way);
        EXPECT_TRUE(test_support::report_of("", "grammar_forms::runtime::failure_type", "Message: the host failed\n")
                        .Matches(outcome.err))
            << outcome.err;
    }
    const outcome_type to_stderr = launch({{HOST_RUN, "stderr"}});
    EXPECT_EQ(to_stderr.exit_status, 1);
    EXPECT_TRUE(test_support::report_of("written to stderr", "grammar_forms::runtime::failure_type",
                                        "Message: the host failed\n")
                    .Matches(to_stderr.err))
        << to_stderr.err;
}

TEST(a_host, is_reported_without_waiting_for_a_thread_that_holds_stdout_locked) {
    if (!tool_exists("timeout")) GTEST_SKIP() << "timeout is not installed";
    // Should the report wait for the lock, timeout ends the host with 124.
    const outcome_type outcome = launch({{"timeout", "60", HOST_RUN, "locked"}});
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_TRUE(test_support::report_of("", "grammar_forms::runtime::failure_type", "Message: the host failed\n")
                    .Matches(outcome.err))
        << outcome.err;
}

TEST(a_program, std_terminate_that_no_record_sees_is_reported_from_the_frame_that_called_the_handler) {
    if (!tool_exists("addr2line")) GTEST_SKIP() << "addr2line is not installed";
    const outcome_type failed = launch({{UNHOOKED_TERMINATING_RUN}});
    EXPECT_EQ(failed.exit_status, 1);
    ASSERT_TRUE(test_support::report_of("", "std::terminate", "").Matches(failed.err)) << failed.err;

    const std::vector<std::uintptr_t> addresses = test_support::traceback_addresses(failed.err);
    const std::vector<std::string> functions = test_support::functions_at(UNHOOKED_TERMINATING_RUN, addresses);
    ASSERT_EQ(functions.size(), addresses.size());
    const auto caller = std::ranges::find(functions, "(anonymous namespace)::give_up_unrecorded()");
    ASSERT_NE(caller, functions.end()) << "the caller of std::terminate is not in the chain";
    // Before the caller, the C++ run-time's std::terminate down to the frame
    // that called the handler: in the program when it is linked statically,
    // and else in a shared library, where the program's addr2line finds none.
    ASSERT_NE(caller, functions.begin()) << "the chain starts above std::terminate";
    for (auto frame = functions.begin(); frame != caller; ++frame) {
        EXPECT_TRUE(*frame == "??" || frame->find("terminate") != std::string::npos) << *frame;
    }
    // Nothing of the run-time's handler.
    for (const auto& function : functions) {
        EXPECT_EQ(function.find("grammar_forms::runtime::(anonymous namespace)"), std::string::npos) << function;
    }
    EXPECT_EQ(functions.back(), "main");
}

}  // namespace
