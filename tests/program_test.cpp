// Both programs as built: their exact output, how they end, what they do
// when standard output fails, and what strace, addr2line and valgrind see.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/listing.hpp"
#include "support/process.hpp"

namespace {

using test_support::launch;
using test_support::launch_type;
using test_support::outcome_type;
using test_support::output_type;

const std::string listing(test_support::expected_listing);

// The report's shape for a failed write; group 1 is the address line.
const std::regex failed_write_report(
    "\nExecution terminated by unhandled exception\n"
    "Exception name: runtime::write_error_type\n"
    "Message: write to standard output failed: [A-Za-z ]+\n"
    "Call stack traceback locations:\n"
    "(0x[0-9a-f]+( 0x[0-9a-f]+)*)\n");

bool tool_exists(const std::string& tool) {
    return launch({{"sh", "-c", "command -v " + tool}}).exit_status == 0;
}

class program : public testing::TestWithParam<const char*> {
protected:
    std::string path() const { return GetParam(); }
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
         {{path()}, std::vector<std::string>{"LANG=xx_XX.bogus", "LC_ALL=C.UTF-8", "POSIXLY_CORRECT=1",
                                             "MALLOC_PERTURB_=165", "=", "NOEQUALS", std::string(10000, 'v') + "=1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const outcome_type outcome = launch(c.launch);
        EXPECT_EQ(outcome.out, listing);
        EXPECT_EQ(outcome.out.size(), 71u);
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
        EXPECT_TRUE(std::regex_match(outcome.err, failed_write_report)) << outcome.err;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    }
}

TEST_P(program, lines_written_before_a_failed_write_stand) {
    std::size_t written = 0;  // the bytes of the lines before line k
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        launch_type limited{{path()}};
        limited.file_size_limit = static_cast<long>(written);
        const outcome_type outcome = launch(limited);
        EXPECT_EQ(outcome.out, listing.substr(0, written));
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_TRUE(std::regex_match(outcome.err, failed_write_report)) << outcome.err;
        written = listing.find('\n', written) + 1;
    }
}

TEST_P(program, writes_each_line_in_one_write_to_standard_output) {
    if (!tool_exists("strace")) GTEST_SKIP() << "strace is not installed";
    char trace_path[] = "/tmp/program-trace-XXXXXX";
    close(mkstemp(trace_path));
    const outcome_type outcome =
        launch({{"strace", "-o", trace_path, "-s", "256", "-e", "trace=write", path()}});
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
    EXPECT_EQ(lines_to_stdout, (std::vector<std::string>{"Grammar:\\n", "L := E EOF\\n", "E := T + E | T\\n",
                                                         "T := F * T | F\\n", "F := ( E ) | integer\\n"}));
}

TEST_P(program, traceback_addresses_map_to_functions_down_to_main) {
    if (!tool_exists("addr2line")) GTEST_SKIP() << "addr2line is not installed";
    const outcome_type failed = launch({{path()}, std::nullopt, output_type::full_device});
    std::smatch match;
    ASSERT_TRUE(std::regex_match(failed.err, match, failed_write_report)) << failed.err;

    std::vector<std::string> command{"addr2line", "-f", "-e", path()};
    std::istringstream addresses(match[1].str());
    for (std::string address; addresses >> address;) command.push_back(address);
    const outcome_type mapped = launch({command});
    ASSERT_EQ(mapped.exit_status, 0);

    std::vector<std::string> functions;
    std::istringstream lines(mapped.out);
    for (std::string function, location; std::getline(lines, function) && std::getline(lines, location);) {
        functions.push_back(function);
    }
    ASSERT_EQ(functions.size(), command.size() - 4);
    for (const auto& function : functions) EXPECT_NE(function, "??");
    EXPECT_NE(functions.front().find("put_line"), std::string::npos) << functions.front();
    EXPECT_EQ(functions.back(), "main");
}

TEST_P(program, valgrind_finds_no_error) {
    if (!tool_exists("valgrind")) GTEST_SKIP() << "valgrind is not installed";
    const outcome_type outcome =
        launch({{"valgrind", "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=all", path()}});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, listing);
    EXPECT_NE(outcome.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("All heap blocks were freed"), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(both, program, testing::Values(RAW_FORM_RUN, MANAGED_FORM_RUN),
                         [](const auto& info) { return std::string(info.index == 0 ? "raw_form" : "managed_form"); });

TEST(programs, write_the_same_bytes) {
    const outcome_type raw = launch({{RAW_FORM_RUN}});
    const outcome_type managed = launch({{MANAGED_FORM_RUN}});
    EXPECT_EQ(raw.out, managed.out);
    EXPECT_EQ(raw.out, listing);
}

}  // namespace
