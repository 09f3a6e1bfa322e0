// The run-time support: demangling, whole-line output, the failure report,
// and the program's life cycle driven in-process.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ios>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#endif

#include "grammar_forms/runtime/failure.hpp"
#include "grammar_forms/runtime/output.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "runtime/platform.hpp"
#include "runtime/report.hpp"
#include "support/capture.hpp"
#include "support/lambda_failure.hpp"
#include "support/listing.hpp"
#include "support/meeting.hpp"
#include "support/report.hpp"
#include "support/sanitizers.hpp"

namespace {

using test_support::as_written;
using test_support::code_of;
using test_support::redirected_file_type;
using test_support::report_of;
using test_support::traceback_starting_in;

std::string demangled(std::string_view mangled) {
    std::array<char, 256> buffer{};
    return std::string(grammar_forms::runtime::demangle(mangled, buffer));
}

TEST(demangle, spells_the_names_failures_have) {
    struct name_case {
        std::string_view mangled;
        std::string_view want;
    };
    const name_case cases[] = {
        {"St9bad_alloc", "std::bad_alloc"},
        {"N13grammar_forms7runtime16write_error_typeE", "grammar_forms::runtime::write_error_type"},
        {"N12managed_form8pointers21no_element_error_typeE", "managed_form::pointers::no_element_error_type"},
        {"NSt8ios_base7failureB5cxx11E", "std::ios_base::failure[abi:cxx11]"},
        {"N3foo3barB3abiB5cxx11E", "foo::bar[abi:abi][abi:cxx11]"},
        {"NSt3__18ios_base7failureE", "std::__1::ios_base::failure"},  // libc++'s inline namespace
        {"N12_GLOBAL__N_15localE", "(anonymous namespace)::local"},
        {"*N12_GLOBAL__N_15localE", "(anonymous namespace)::local"},
        {"N12_GLOBAL__N.x5localE", "(anonymous namespace)::local"},  // any name GNU compilers give one
        {"i", "int"},
        {"PKc", "char const*"},
        {"3foo", "foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mangled);
        EXPECT_EQ(demangled(c.mangled), c.want);
    }
}

TEST(demangle, gives_back_what_it_cannot_read) {
    // Each input breaks off, carries too much or uses a form demangle does not read, and must come
    // back whole rather than half translated. `9short` promises nine characters and has five,
    // `3fooX` has an `X` left over after `foo`, `N3foo` lacks its closing `E`, and `KKi` says
    // const twice.
    const std::string_view cases[] = {"St6vectorIiSaIiEE",
                                      "N3foo",
                                      "NE",
                                      "9short",
                                      "",
                                      "Z",
                                      "3fooX",
                                      "KKi",
                                      "RR3foo",
                                      "PR3foo",  // no reference inside a type, const once
                                      "03foo",
                                      "N1a01bE"};  // a length has no leading zero
    for (const auto mangled : cases) {
        SCOPED_TRACE(mangled);
        EXPECT_EQ(demangled(mangled), mangled);
    }
}

TEST(demangle, gives_back_a_name_longer_than_the_buffer) {
    std::array<char, 8> small{};
    EXPECT_EQ(grammar_forms::runtime::demangle("N7runtime16write_error_typeE", small), "N7runtime16write_error_typeE");
}

TEST(demangle, reads_the_names_the_compiler_makes) {
    EXPECT_EQ(demangled(typeid(std::bad_alloc).name()), "std::bad_alloc");
    EXPECT_EQ(demangled(typeid(grammar_forms::runtime::write_error_type).name()),
              "grammar_forms::runtime::write_error_type");
    EXPECT_EQ(demangled(typeid(std::out_of_range).name()), "std::out_of_range");
}

// Failures of every form of name, each thrown from a function of its own.
template <int code>
struct coded_error_type : std::exception {};
template <class held>
struct holding_error_type : std::exception {};

[[noreturn]] void throw_coded() { throw coded_error_type<7>(); }
[[noreturn]] void throw_local() {
    struct local_error_type : std::exception {};
    throw local_error_type();
}
[[noreturn]] void throw_holding_a_function_pointer() { throw holding_error_type<void (*)(int)>(); }
[[noreturn]] void throw_holding_a_template() { throw holding_error_type<holding_error_type<int>>(); }
[[noreturn]] void throw_string() { throw std::string("thrown as a string"); }
[[noreturn]] void throw_nullptr() { throw nullptr; }
[[noreturn]] void throw_nested() { std::throw_with_nested(std::runtime_error("thrown nested")); }
[[noreturn]] void throw_ios_failure() { throw std::ios_base::failure("thrown by a stream"); }
[[noreturn]] void throw_bad_alloc() { throw std::bad_alloc(); }

// `text` matched as it is, in a regular expression.
std::string literally(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The name the report gives each failure, as the C++ run-time of the build
// spells it (abi::__cxa_demangle): one row a failure, one column a
// toolchain, which each preset that runs these tests is built with.
//   gnu:    g++ with libstdc++: default, debug, sanitize, thread, windows
//           (MinGW-w64), aarch64, s390x, i686
//   clang:  clang with libstdc++: clang
//   libcxx: clang with libc++ and libc++abi: libcxx
struct spelling_case {
    void (*raise)();
    // Each build reads its own column alone.
    // cppcheck-suppress unusedStructMember
    std::string_view gnu;
    // cppcheck-suppress unusedStructMember
    std::string_view clang;
    // cppcheck-suppress unusedStructMember
    std::string_view libcxx;
};
const spelling_case spelling_cases[] = {
    {throw_coded, "(anonymous namespace)::coded_error_type<7>", "(anonymous namespace)::coded_error_type<7>",
     "(anonymous namespace)::coded_error_type<7>"},
    {throw_local, "(anonymous namespace)::throw_local()::local_error_type",
     "(anonymous namespace)::throw_local()::local_error_type",
     "(anonymous namespace)::throw_local()::local_error_type"},
    {test_support::throw_lambda, "test_support::throw_lambda()::{lambda()#1}", "test_support::throw_lambda()::$_0",
     "test_support::throw_lambda()::$_0"},
    {throw_holding_a_function_pointer, "(anonymous namespace)::holding_error_type<void (*)(int)>",
     "(anonymous namespace)::holding_error_type<void (*)(int)>",
     "(anonymous namespace)::holding_error_type<void (*)(int)>"},
    {throw_holding_a_template,
     "(anonymous namespace)::holding_error_type<(anonymous namespace)::holding_error_type<int> >",
     "(anonymous namespace)::holding_error_type<(anonymous namespace)::holding_error_type<int> >",
     "(anonymous namespace)::holding_error_type<(anonymous namespace)::holding_error_type<int>>"},
    {throw_string, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
     "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
     "std::__1::basic_string<char, std::__1::char_traits<char>, std::__1::allocator<char>>"},
    {throw_nullptr, "decltype(nullptr)", "decltype(nullptr)", "std::nullptr_t"},
    {throw_nested, "std::_Nested_exception<std::runtime_error>", "std::_Nested_exception<std::runtime_error>",
     "std::__nested<std::runtime_error>"},
    {throw_ios_failure, "std::ios_base::failure[abi:cxx11]", "std::ios_base::failure[abi:cxx11]",
     "std::__1::ios_base::failure"},
    {throw_bad_alloc, "std::bad_alloc", "std::bad_alloc", "std::bad_alloc"},
};

// This build's column of the table.
std::string_view spelled_here(const spelling_case& row) {
#if defined(_LIBCPP_VERSION)
    return row.libcxx;
#elif defined(__clang__)
    return row.clang;
#else
    return row.gnu;
#endif
}

TEST(failure_name, is_spelled_as_the_toolchain_spells_it) {
    for (const auto& row : spelling_cases) {
        SCOPED_TRACE(spelled_here(row));
        EXPECT_EXIT(test_support::run_as_program({}, row.raise), testing::ExitedWithCode(1),
                    report_of("", literally(spelled_here(row)), "(Message: [^\n]*\n)?"));
    }
}

// Lines put from several threads at once each arrive whole: put_line
// builds its line in storage of its own and hands it over in one write.
TEST(put_line, lines_put_from_several_threads_each_arrive_whole) {
    constexpr int threads = 4, lines = 200;
    redirected_file_type out(STDOUT_FILENO);
    std::vector<std::thread> putting;
    putting.reserve(threads);
    for (int t = 0; t < threads; ++t) {
        putting.emplace_back([t] {
            const std::string text(64, static_cast<char>('a' + t));
            for (int i = 0; i < lines; ++i) grammar_forms::runtime::put_line("thread ", text);
        });
    }
    for (std::thread& thread : putting) thread.join();
    out.restore();
    std::vector<std::string> whole;
    whole.reserve(threads);
    for (int t = 0; t < threads; ++t)
        whole.push_back(as_written("thread " + std::string(64, static_cast<char>('a' + t)) + "\n"));
    int seen = 0;
    const std::string written = out.written();
    for (std::size_t at = 0; at < written.size(); ++seen) {
        const std::size_t end = written.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "a last line without its line feed";
        const std::string line = written.substr(at, end + 1 - at);
        EXPECT_NE(std::ranges::find(whole, line), whole.end()) << "a line broken or mixed with another: " << line;
        at = end + 1;
    }
    EXPECT_EQ(seen, threads * lines);
}

TEST(put_line, writes_label_text_and_line_feed) {
    redirected_file_type out(STDOUT_FILENO);
    grammar_forms::runtime::put_line("Grammar:");
    grammar_forms::runtime::put_line("L := ", "E EOF");
    grammar_forms::runtime::put_line("", "");
    out.restore();
    EXPECT_EQ(out.written(), as_written("Grammar:\nL := E EOF\n\n"));
}

TEST(put_line, raises_a_failed_write_with_its_reason) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no full device: the program tests fill one under Wine";
#endif
    std::optional<grammar_forms::runtime::write_error_type> failure;
    redirected_file_type out(STDOUT_FILENO, "/dev/full");
    try {
        grammar_forms::runtime::put_line("Grammar:");
    } catch (const grammar_forms::runtime::write_error_type& raised) {
        failure = raised;
    }
    out.restore();
    ASSERT_TRUE(failure) << "the write did not fail";
    EXPECT_EQ(failure->error(), ENOSPC);
    EXPECT_STREQ(failure->what(), "write to standard output failed: No space left on device");
}

TEST(write_report, has_the_shape_of_the_report) {
    redirected_file_type err(STDERR_FILENO);
    // The highest address has every digit: 16 on a 64-bit machine, 8 on a 32-bit one.
    const std::uintptr_t addresses[] = {0x401a2b, 0x1, std::numeric_limits<std::uintptr_t>::max()};
    const std::string highest = "0x" + std::string(2 * sizeof(std::uintptr_t), 'f');
    grammar_forms::runtime::write_report("raw_form::tag_error_type", "tag check failed", addresses);
    EXPECT_EQ(err.written(), as_written("\nExecution terminated by unhandled exception\n"
                                        "Exception name: raw_form::tag_error_type\n"
                                        "Message: tag check failed\n"
                                        "Call stack traceback locations:\n"
                                        "0x401a2b 0x1 " +
                                        highest + "\n"));
}

TEST(write_report, leaves_out_a_message_that_is_not_there) {
    redirected_file_type err(STDERR_FILENO);
    grammar_forms::runtime::write_report("int", "", {});
    EXPECT_EQ(err.written(), as_written("\nExecution terminated by unhandled exception\n"
                                        "Exception name: int\n"
                                        "Call stack traceback locations:\n"
                                        "\n"));
}

TEST(write_report, carries_a_message_longer_than_its_buffer) {
    redirected_file_type err(STDERR_FILENO);
    const std::string message(5000, 'm');
    grammar_forms::runtime::write_report("x", message, {});
    EXPECT_NE(err.written().find(as_written("Message: " + message + "\n")), std::string::npos);
}

// What the units of a test program did, in order.
std::vector<std::string> events;

const grammar_forms::runtime::unit_type recording_units[] = {
    {[] { events.emplace_back("start first"); }, []() noexcept { events.emplace_back("clean first"); }},
    {[] { events.emplace_back("start second"); }, []() noexcept { events.emplace_back("clean second"); }},
};

TEST(main_program, starts_runs_and_cleans_up_in_order) {
    events.clear();
    const int status = grammar_forms::runtime::main_program(recording_units, [] { events.emplace_back("run"); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"start first", "start second", "run", "clean second", "clean first"}));
}

TEST(started_units, clean_up_in_reverse_and_after_a_failed_start_up_what_started) {
    const grammar_forms::runtime::unit_type failing_third[] = {
        recording_units[0],
        recording_units[1],
        {[] { throw std::runtime_error("start-up failed"); }, []() noexcept { events.emplace_back("clean third"); }},
    };
    events.clear();
    { const grammar_forms::runtime::started_units_type units(recording_units); }
    EXPECT_EQ(events, (std::vector<std::string>{"start first", "start second", "clean second", "clean first"}));
    events.clear();
    EXPECT_THROW({ const grammar_forms::runtime::started_units_type units(failing_third); }, std::runtime_error);
    EXPECT_EQ(events, (std::vector<std::string>{"start first", "start second", "clean second", "clean first"}));
}

// Clean-up that says so on standard error, to show it comes before the report.
void tell(std::string_view text) noexcept {
    (void)grammar_forms::runtime::platform::write_all(grammar_forms::runtime::platform::stream_type::error, text);
}

const grammar_forms::runtime::unit_type telling_units[] = {
    {[] {}, []() noexcept { tell("cleaned first\n"); }},
    {[] { throw std::runtime_error("start-up failed"); }, []() noexcept { tell("cleaned second\n"); }},
};

using test_support::run_as_program;

void run_program(std::span<const grammar_forms::runtime::unit_type> units, void (*run)()) {
    run_as_program(units, run);
}

// Thrown by a plain throw, not through raise(). Kept out of line, so that it
// has a frame of its own.
[[gnu::noinline]] void throw_directly() { throw std::logic_error("thrown directly"); }

TEST(main_program_death, starts_the_traceback_where_a_plain_throw_was_made) {
    EXPECT_EXIT(run_program({}, [] { throw_directly(); }), testing::ExitedWithCode(1),
                report_of("", "std::logic_error", "Message: thrown directly\n"));
    // The same program is run a second time because each EXPECT_EXIT takes one matcher: the first
    // run checks name and message, this one that the traceback begins inside throw_directly.
    EXPECT_EXIT(run_program({}, [] { throw_directly(); }), testing::ExitedWithCode(1),
                traceback_starting_in(code_of(&throw_directly)));
}

// Rethrows the failure being handled. Out of line, so that the rethrow has a
// frame of its own.
// cppcheck-suppress rethrowNoCurrentException ; called only from a handler
[[gnu::noinline]] void rethrow_current() { throw; }

// The throw and the rethrow happen in two different functions, so the traceback can tell them
// apart: it must start in rethrow_current, while name and message remain those of the exception
// made in throw_directly.
void catch_and_rethrow() {
    try {
        throw_directly();
    } catch (const std::logic_error&) {
        rethrow_current();
    }
}

TEST(main_program_death, starts_the_traceback_where_a_failure_was_rethrown) {
#ifdef _WIN32
    GTEST_SKIP() << "MinGW-w64's unwinder aborts a rethrow that nothing catches before terminate is called";
#endif
    EXPECT_EXIT(run_program({}, catch_and_rethrow), testing::ExitedWithCode(1),
                report_of("", "std::logic_error", "Message: thrown directly\n"));
    EXPECT_EXIT(run_program({}, catch_and_rethrow), testing::ExitedWithCode(1),
                traceback_starting_in(code_of(&rethrow_current)));
}

void handle_one_then_throw_another() {
    try {
        grammar_forms::runtime::raise(grammar_forms::runtime::failure_type("handled"));
    } catch (const grammar_forms::runtime::failure_type&) {
        // handled
    }
    throw_directly();
}

TEST(main_program_death, names_an_unhandled_failure_after_a_handled_one) {
    EXPECT_EXIT(run_program({}, handle_one_then_throw_another), testing::ExitedWithCode(1),
                report_of("", "std::logic_error", "Message: thrown directly\n"));
    EXPECT_EXIT(run_program({}, handle_one_then_throw_another), testing::ExitedWithCode(1),
                traceback_starting_in(code_of(&throw_directly)));
}

// Lets no failure out: one that reaches it ends the program.
// NOLINTNEXTLINE(bugprone-exception-escape): letting nothing out is the point
[[gnu::noinline]] void call_letting_nothing_out() noexcept {
    // cppcheck-suppress throwInNoexceptFunction
    throw_directly();
}

TEST(main_program_death, a_failure_stopped_by_a_noexcept_function_is_reported) {
    const auto run = [] { run_program({}, [] { call_letting_nothing_out(); }); };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), report_of("", "std::logic_error", "Message: thrown directly\n"));
#if !defined(__clang__)
    // g++ ends the program before the frames below the noexcept function are
    // gone. clang's catches the failure first, so they are, and its helper
    // that ends the program has no unwind table: the traceback is cut there.
    if (test_support::thread_sanitized) {
        // Placed after the first EXPECT_EXIT, so name and message are still checked under
        // ThreadSanitizer and the traceback alone is left out.
        GTEST_SKIP() << "ThreadSanitizer gives the raising function a clean-up, which unwinds the raising call";
    }
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), traceback_starting_in(code_of(&throw_directly)));
#endif
}

// Ends the program by hand, from a frame of its own.
[[gnu::noinline]] void terminate_by_hand() { std::terminate(); }

TEST(main_program_death, names_std_terminate_called_by_hand_and_starts_the_traceback_at_its_caller) {
    // No exception is in flight here, so there is no type to name and no message: the report gives
    // `std::terminate` as the name.
    EXPECT_EXIT(run_program({}, [] { terminate_by_hand(); }), testing::ExitedWithCode(1),
                report_of("", "std::terminate", ""));
    EXPECT_EXIT(run_program({}, [] { terminate_by_hand(); }), testing::ExitedWithCode(1),
                traceback_starting_in(code_of(&terminate_by_hand)));
}

// A message in memory that a unit owns, overwritten and freed by its clean-up.
std::string owned_message;

const grammar_forms::runtime::unit_type owning_unit[] = {
    {[] { owned_message = "a message that lives in memory the unit owns"; },
     []() noexcept {
         // Overwriting before freeing makes a late read visible: freed memory often keeps its old
         // contents, and a report that read the message after the clean-up could otherwise still
         // look right.
         std::fill(owned_message.begin(), owned_message.end(), 'x');
         owned_message.clear();
         // clear() alone keeps the capacity; this asks for the memory itself to be given back.
         owned_message.shrink_to_fit();
     }},
};

#ifndef _WIN32
// A host whose standard output is a non-blocking pipe, full when the host
// fails, and a reader that drains the pipe only once the failure is being
// handled: once the flush makes standard output block (the run-time clears
// O_NONBLOCK for its length), or else once the clean-up has begun. The
// unit's clean-up tells what the pipe took beyond what filled it. A flush
// that waited for the pipe in another way would wait for ever, as would the
// reader: the test's own timeout ends it.
namespace full_pipe {

constexpr std::string_view hosts_text = "by printf, no line feed";
int read_end = -1;
std::size_t filled = 0;
std::atomic<bool> cleaning_up{false};
std::atomic<bool> drained{false};
std::string taken;

bool stdout_blocks() noexcept { return (fcntl(STDOUT_FILENO, F_GETFL) & O_NONBLOCK) == 0; }

void drain() {
    while (!stdout_blocks() && !cleaning_up.load()) std::this_thread::yield();
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(read_end, buffer.data(), buffer.size());
        if (got > 0) {
            taken.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EAGAIN && !cleaning_up.load()) {
            std::this_thread::yield();
        } else if (!(got < 0 && errno == EINTR)) {
            break;  // empty once the clean-up has begun: all the flush wrote is in
        }
    }
    drained = true;
    drained.notify_all();
}

void fill_stdout_then_fail() {
    std::fflush(stdout);
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    read_end = ends[0];
    fcntl(read_end, F_SETFL, O_NONBLOCK);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    fcntl(STDOUT_FILENO, F_SETFL, O_NONBLOCK);
    // Whole pages, then single bytes: full for a write of any size.
    const std::string page(4096, '.');
    for (const std::size_t size : {page.size(), std::size_t{1}}) {
        for (ssize_t wrote = 0; (wrote = write(STDOUT_FILENO, page.data(), size)) > 0;)
            filled += static_cast<std::size_t>(wrote);
    }
    std::fputs(std::string(hosts_text).c_str(), stdout);  // left in stdout's buffer
    std::thread(drain).detach();
    grammar_forms::runtime::raise(grammar_forms::runtime::failure_type("failed with stdout full"));
}

const grammar_forms::runtime::unit_type telling_what_the_pipe_took[] = {
    {[] {},
     []() noexcept {
         cleaning_up = true;
         drained.wait(false);
         tell("the pipe took: [" + taken.substr(std::min(filled, taken.size())) + "]\n");
     }},
};

}  // namespace full_pipe
#endif

// The run-time's handler, as main_program set it, and whether a thread
// other than main_program's has reached it.
std::terminate_handler runtimes_handler = nullptr;
test_support::flag_type another_thread_failing;

[[noreturn]] void note_another_thread_failing() {
    another_thread_failing.set();
    runtimes_handler();
    std::abort();  // the handler does not return
}

// A unit whose clean-up, run by the handler of main_program's own failure,
// lets another thread fail and waits until that thread reaches the handler
// before it goes on. The handler then waits for the report under way, which
// nothing outside the run-time can see: a short sleep gives a handler that
// would report at once the time to.
const grammar_forms::runtime::unit_type unit_failing_on_another_thread[] = {
    {[] {},
     []() noexcept {
         runtimes_handler = std::set_terminate(note_another_thread_failing);
         std::thread([] { throw grammar_forms::runtime::failure_type("failed on another thread"); }).detach();
         another_thread_failing.wait();
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
         tell("cleaned up while another thread failed\n");
     }},
};

// Raises, from a frame of its own, in a unit's clean-up.
[[gnu::noinline]] void fail_to_clean_up() {
    grammar_forms::runtime::raise(grammar_forms::runtime::failure_type("clean-up failed"));
}

const grammar_forms::runtime::unit_type units_failing_in_the_normal_clean_up[] = {
    telling_units[0],
    // NOLINTNEXTLINE(bugprone-exception-escape): the failure is what the unit is for
    {[] {}, []() noexcept { fail_to_clean_up(); }},
    {[] {}, []() noexcept { tell("cleaned third\n"); }},
};

// A unit whose clean-up lets another thread fail and then joins it. Should
// that failure wait for the clean-up, both wait for ever, and the test's
// timeout ends it; should it clean up, the earlier unit says so.
const grammar_forms::runtime::unit_type units_with_a_failure_during_the_clean_up[] = {
    {[] {}, []() noexcept { tell("cleaned first\n"); }},
    {[] {},
     []() noexcept {
         std::thread([] { throw grammar_forms::runtime::failure_type("failed on another thread"); }).join();
         tell("cleaned second\n");
     }},
};

// The store of a unit, which the main procedure reads until the process
// ends while another thread fails, and which the unit's clean-up releases.
std::optional<std::string> store_read_by_run;

const grammar_forms::runtime::unit_type unit_whose_store_run_reads[] = {
    {[] { store_read_by_run.emplace("what the main procedure reads"); },
     []() noexcept {
         tell("cleaned up under the main procedure\n");
         store_read_by_run.reset();
     }},
};

// Units that say so when they start, for the refusals made before any does.
const grammar_forms::runtime::unit_type starting_unit = {[] { tell("started\n"); },
                                                         []() noexcept { tell("cleaned\n"); }};

const grammar_forms::runtime::unit_type units_with_a_null_start_up[] = {starting_unit, {nullptr, []() noexcept {}}};
const grammar_forms::runtime::unit_type units_with_a_null_clean_up[] = {starting_unit, {[] {}, nullptr}};

TEST(started_units, a_null_procedure_is_refused_before_any_unit_starts) {
    for (const std::span<const grammar_forms::runtime::unit_type> units :
         {std::span<const grammar_forms::runtime::unit_type>(units_with_a_null_start_up),
          std::span<const grammar_forms::runtime::unit_type>(units_with_a_null_clean_up)}) {
        redirected_file_type err(STDERR_FILENO);
        EXPECT_THROW({ const grammar_forms::runtime::started_units_type started(units); },
                     grammar_forms::runtime::null_procedure_error_type);
        err.restore();
        EXPECT_EQ(err.written(), "");
    }
}

void record_termination() { events.emplace_back("the host's terminate handler"); }

TEST(started_units, leave_the_terminate_handler_as_it_is) {
    const std::terminate_handler hosts_handler = std::set_terminate(record_termination);
    {
        const grammar_forms::runtime::started_units_type units(recording_units);
        EXPECT_EQ(std::get_terminate(), record_termination);
    }
    std::set_terminate(hosts_handler);
}

// A unit whose clean-up fails, ending the process from inside the handler.
const grammar_forms::runtime::unit_type terminating_unit[] = {{[] {}, []() noexcept { std::terminate(); }}};

// Raises a failure whose message is `length` bytes.
template <std::size_t length>
void raise_a_message_of() {
    static const std::string message(length, 'm');
    grammar_forms::runtime::raise(grammar_forms::runtime::failure_type(message.c_str()));
}

void raise_access_check_failed() {
    grammar_forms::runtime::raise(grammar_forms::runtime::failure_type("access check failed"));
}

// A program that ends in the report: status 1, and standard error made of
// `before` and the report of the failure `name` with the message line
// `message_line` (regular expressions, as report_of takes them).
struct reported_case_type {
    const char* case_name;
    std::span<const grammar_forms::runtime::unit_type> units;
    void (*run)();
    const char* before;
    const char* name;
    const char* message_line;
};

const reported_case_type reported_cases[] = {
    {"reports_an_uncaught_failure_after_the_clean_up", std::span(telling_units).first(1), raise_access_check_failed,
     "cleaned first\n", "grammar_forms::runtime::failure_type", "Message: access check failed\n"},
    {"cleans_up_only_the_units_that_started", telling_units, [] {}, "cleaned first\n", "std::runtime_error",
     "Message: start-up failed\n"},
    {"names_a_failure_that_is_no_exception_class", {}, [] { throw 42; }, "", "int", ""},
    {"reports_running_out_of_memory",
     {},
     [] { throw std::bad_alloc(); },
     "",
     "std::bad_alloc",
     "Message: std::bad_alloc\n"},
    {"reports_the_message_as_it_was_before_the_clean_up", owning_unit,
     [] { grammar_forms::runtime::raise(grammar_forms::runtime::failure_type(owned_message.c_str())); }, "",
     "grammar_forms::runtime::failure_type", "Message: a message that lives in memory the unit owns\n"},
    {"cuts_a_message_of_2047_bytes_to_none_less",
     {},
     raise_a_message_of<2047>,
     "",
     "grammar_forms::runtime::failure_type",
     "Message: m{2047}\n"},
    {"cuts_a_message_of_2048_bytes_to_none_less",
     {},
     raise_a_message_of<2048>,
     "",
     "grammar_forms::runtime::failure_type",
     "Message: m{2048}\n"},
    {"cuts_a_message_of_2049_bytes_to_2048",
     {},
     raise_a_message_of<2049>,
     "",
     "grammar_forms::runtime::failure_type",
     "Message: m{2048}\n"},
    {"cuts_a_message_of_5000_bytes_to_2048",
     {},
     raise_a_message_of<5000>,
     "",
     "grammar_forms::runtime::failure_type",
     "Message: m{2048}\n"},
    {"writes_a_message_with_line_feeds_as_it_is",
     {},
     [] { grammar_forms::runtime::raise(grammar_forms::runtime::failure_type("first line\nsecond line")); },
     "",
     "grammar_forms::runtime::failure_type",
     "Message: first line\nsecond line\n"},
    // The report's own lines in a message: the traceback is the last line still.
    {"writes_a_message_with_the_reports_lines_as_it_is",
     {},
     [] {
         grammar_forms::runtime::raise(
             grammar_forms::runtime::failure_type("first line\nCall stack traceback locations:\n0x1"));
     },
     "",
     "grammar_forms::runtime::failure_type",
     "Message: first line\nCall stack traceback locations:\n0x1\n"},
#ifndef _WIN32
    {"keeps_what_the_host_left_for_a_full_non_blocking_standard_output", full_pipe::telling_what_the_pipe_took,
     full_pipe::fill_stdout_then_fail, "the pipe took: \\[by printf, no line feed\\]\n",
     "grammar_forms::runtime::failure_type", "Message: failed with stdout full\n"},
#endif
    {"a_failure_in_a_clean_up_still_ends_in_the_report", terminating_unit, raise_access_check_failed, "",
     "grammar_forms::runtime::failure_type", "Message: access check failed\n"},
    {"a_failure_on_another_thread_waits_for_the_report_under_way", unit_failing_on_another_thread,
     raise_access_check_failed, "cleaned up while another thread failed\n", "grammar_forms::runtime::failure_type",
     "Message: access check failed\n"},
    {"a_failure_in_the_normal_clean_up_is_reported_after_the_rest_of_it", units_failing_in_the_normal_clean_up, [] {},
     "cleaned third\ncleaned first\n", "grammar_forms::runtime::failure_type", "Message: clean-up failed\n"},
    {"a_failure_on_another_thread_during_the_normal_clean_up_is_reported_at_once",
     units_with_a_failure_during_the_clean_up, [] {}, "", "grammar_forms::runtime::failure_type",
     "Message: failed on another thread\n"},
    {"a_failure_on_another_thread_while_run_runs_is_reported_without_the_clean_up", unit_whose_store_run_reads,
     [] {
         const std::string* store = &*store_read_by_run;
         std::thread([] { throw grammar_forms::runtime::failure_type("failed on another thread"); }).detach();
         for (;;) {
             volatile std::size_t read = store->size();
             (void)read;
             std::this_thread::yield();
         }
     },
     "", "grammar_forms::runtime::failure_type", "Message: failed on another thread\n"},
    {"a_main_program_called_while_one_runs_is_refused_and_the_running_one_reported", std::span(telling_units).first(1),
     [] { grammar_forms::runtime::main_program(std::span(telling_units).first(1), [] {}); }, "cleaned first\n",
     "grammar_forms::runtime::program_running_error_type", "Message: main_program already running\n"},
    {"a_null_run_is_refused_before_any_unit_starts", std::span(&starting_unit, 1), nullptr, "",
     "grammar_forms::runtime::null_procedure_error_type", "Message: null procedure\n"},
    {"a_null_start_up_is_refused_before_any_unit_starts", units_with_a_null_start_up, [] {}, "",
     "grammar_forms::runtime::null_procedure_error_type", "Message: null procedure\n"},
    {"a_null_clean_up_is_refused_before_any_unit_starts", units_with_a_null_clean_up, [] {}, "",
     "grammar_forms::runtime::null_procedure_error_type", "Message: null procedure\n"},
    {"an_uncaught_failure_ends_the_process_without_its_exit_functions",
     {},
     [] {
         std::atexit([] { tell("an exit function ran\n"); });
         raise_access_check_failed();
     },
     "",
     "grammar_forms::runtime::failure_type",
     "Message: access check failed\n"},
};

// A case by its name, as the log and CTest's test name show it.
void PrintTo(const reported_case_type& c, std::ostream* out) { *out << c.case_name; }

class main_program_death_case : public testing::TestWithParam<reported_case_type> {};

TEST_P(main_program_death_case, ends_in_the_report) {
    const reported_case_type& c = GetParam();
    EXPECT_EXIT(run_program(c.units, c.run), testing::ExitedWithCode(1), report_of(c.before, c.name, c.message_line));
}

INSTANTIATE_TEST_SUITE_P(main_program, main_program_death_case, testing::ValuesIn(reported_cases));

#ifndef _WIN32
volatile std::sig_atomic_t file_size_signals = 0;
#endif

TEST(main_program, gives_back_the_terminate_handler_and_the_signal_dispositions) {
    const std::terminate_handler hosts_handler = std::set_terminate(record_termination);
#ifndef _WIN32
    // A disposition of its own for each signal, so that one given back in
    // place of the other shows.
    struct sigaction on_pipe {
    }, on_file_size{};
    on_pipe.sa_handler = [](int) {};
    on_pipe.sa_flags = SA_RESTART;
    on_file_size.sa_handler = [](int) { file_size_signals = file_size_signals + 1; };  // no twin to be folded with
    on_file_size.sa_flags = SA_NODEFER;
    sigemptyset(&on_pipe.sa_mask);
    sigemptyset(&on_file_size.sa_mask);
    ASSERT_NE(on_pipe.sa_handler, on_file_size.sa_handler);
    struct sigaction pipe_before {
    }, file_size_before{};
    sigaction(SIGPIPE, &on_pipe, &pipe_before);
    sigaction(SIGXFSZ, &on_file_size, &file_size_before);
#endif
    EXPECT_EQ(grammar_forms::runtime::main_program({}, [] { EXPECT_NE(std::get_terminate(), record_termination); }), 0);
    EXPECT_EQ(std::get_terminate(), record_termination);
    std::set_terminate(hosts_handler);
#ifndef _WIN32
    for (const auto& [signal, before] : {std::pair{SIGPIPE, on_pipe}, std::pair{SIGXFSZ, on_file_size}}) {
        SCOPED_TRACE(signal);
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, before.sa_handler);
        EXPECT_EQ(now.sa_flags & (SA_RESTART | SA_NODEFER), before.sa_flags);
    }
    sigaction(SIGPIPE, &pipe_before, nullptr);
    sigaction(SIGXFSZ, &file_size_before, nullptr);
#endif
}

TEST(main_program, refuses_a_call_from_another_thread_while_it_runs) {
    events.clear();
    EXPECT_EQ(grammar_forms::runtime::main_program(
                  {},
                  [] {
                      std::thread([] {
                          try {
                              grammar_forms::runtime::main_program(recording_units,
                                                                   [] { events.emplace_back("the second ran"); });
                          } catch (const grammar_forms::runtime::program_running_error_type&) {
                              events.emplace_back("the second refused");
                          }
                      }).join();
                  }),
              0);
    EXPECT_EQ(events, std::vector<std::string>{"the second refused"});
}

TEST(main_program, a_failure_the_host_catches_leaves_nothing_started_and_the_next_program_runs) {
    events.clear();
    const std::terminate_handler hosts_handler = std::get_terminate();
#ifndef _WIN32
    struct sigaction pipe_before {
    }, file_size_before{};
    sigaction(SIGPIPE, nullptr, &pipe_before);
    sigaction(SIGXFSZ, nullptr, &file_size_before);
#endif
    EXPECT_THROW(
        grammar_forms::runtime::main_program(recording_units, [] { throw std::runtime_error("caught by the host"); }),
        std::runtime_error);
    EXPECT_EQ(events, (std::vector<std::string>{"start first", "start second", "clean second", "clean first"}));
    EXPECT_EQ(std::get_terminate(), hosts_handler);
#ifndef _WIN32
    struct sigaction pipe_after {
    }, file_size_after{};
    sigaction(SIGPIPE, nullptr, &pipe_after);
    sigaction(SIGXFSZ, nullptr, &file_size_after);
    EXPECT_EQ(pipe_after.sa_handler, pipe_before.sa_handler);
    EXPECT_EQ(file_size_after.sa_handler, file_size_before.sa_handler);
#endif
    events.clear();
    EXPECT_EQ(grammar_forms::runtime::main_program(recording_units, [] { events.emplace_back("run"); }), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"start first", "start second", "run", "clean second", "clean first"}));
}

TEST(put_line, comes_out_before_what_the_host_left_in_stdouts_buffer) {
#ifdef _WIN32
    GTEST_SKIP() << "the C run-time's stdout keeps the handle it started with: the redirection does not reach it";
#endif
    std::fflush(stdout);
    redirected_file_type out(STDOUT_FILENO);
    std::fputs("left in the buffer", stdout);
    grammar_forms::runtime::put_line("put at once");
    std::fflush(stdout);
    out.restore();
    EXPECT_EQ(out.written(), as_written("put at once\n") + "left in the buffer");
}

// A failure that notes, as raise() copies it into the exception, the failure
// its thread has on record as being raised. Copied by two threads that meet
// at `meeting`, it notes its record only once the other thread is inside its
// raise() as well, and lets neither go on until both have noted theirs.
class noting_failure_type : public std::exception {
public:
    explicit noting_failure_type(test_support::meeting_type& meeting) noexcept : meeting_(&meeting) {}
    noting_failure_type(const noting_failure_type& other) noexcept : original_(&other), meeting_(other.meeting_) {
        meeting_->arrive_and_wait();
        const auto* const raising = grammar_forms::runtime::detail::current_raising();
        seen_ = raising != nullptr ? raising->failure : nullptr;
        meeting_->arrive_and_wait();
    }
    noting_failure_type& operator=(const noting_failure_type&) = delete;
    ~noting_failure_type() override = default;

    // False when there was no record and also when the record pointed at another object, such as
    // the failure of the other thread. A default-made object that was not copied from another
    // answers false too.
    bool saw_its_own_record() const noexcept { return seen_ != nullptr && seen_ == original_; }

private:
    const std::exception* original_ = nullptr;
    const std::exception* seen_ = nullptr;
    test_support::meeting_type* meeting_;
};

TEST(raise, keeps_the_record_of_each_thread_apart) {
    test_support::meeting_type meeting(2);
    std::atomic<int> wrong{0};
    const auto raise_once = [&meeting, &wrong] {
        try {
            grammar_forms::runtime::raise(noting_failure_type(meeting));
        } catch (const noting_failure_type& failure) {
            if (!failure.saw_its_own_record()) ++wrong;
        }
        if (grammar_forms::runtime::detail::current_raising() != nullptr) ++wrong;  // the record outlived the raise
    };
    std::thread first(raise_once);
    std::thread second(raise_once);
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
