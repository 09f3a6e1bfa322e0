// The parse programs, run as a user runs them: standard input from a file,
// standard output to one. Both write the same bytes, which for short lines
// are the reference parser's over the grammar the programs build; the exit
// status says whether every line parsed; a line a million words long, or
// 100,000 parentheses deep, parses without a signal.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "raw_form/raw_form-run-grammar.hpp"
#include "support/files.hpp"
#include "support/raw_form_view.hpp"
#include "support/reference_parse.hpp"

namespace {

struct run_type {
    std::string out, err;
    int status = -1;  // -1 when ended by a signal
};

// Runs `program` with `input` on its standard input.
run_type run(const std::string& program, const std::string& input) {
    // Named for the test and this process, as CTest runs the tests side by
    // side, and other builds' tests may run beside these.
    const std::string folder = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                               "." + std::to_string(getpid()) + ".";
    const std::string in = folder + "in", out = folder + "out", err = folder + "err";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = program + " < " + in + " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    run_type result{test_support::read_file(out), test_support::read_file(err)};
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

const std::string raw_program = RAW_FORM_PARSE, managed_program = MANAGED_FORM_PARSE;

// Every line of the table, with its line feed.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(parse_programs, write_the_same_bytes_as_each_other_and_the_reference) {
    const std::vector<std::string> good = {"1", "1+2*3", "(1+2)*3", " 4 * ( 5 ) ", "((7))\r", "12+34+56*78"};
    const std::vector<std::string> bad = {"", "1+", "(1", "1 2", ")", "1 x", "a", "1\r+2"};
    const raw_form::run::grammar_type grammar = raw_form::run::build_grammar();
    const auto view = test_support::raw_view();
    test_support::reference_parser_type reference(view, raw_form::token_access_type(grammar.l));
    std::vector<std::string> all = good;
    all.insert(all.end(), bad.begin(), bad.end());
    std::string want;
    for (const std::string& line : all) want += reference.output(line) + "\n";
    const run_type raw = run(raw_program, joined(all));
    const run_type managed = run(managed_program, joined(all));
    EXPECT_EQ(raw.out, want);
    EXPECT_EQ(managed.out, want);
    EXPECT_EQ(raw.err, "");
    EXPECT_EQ(managed.err, "");
    EXPECT_EQ(raw.status, 2);
    EXPECT_EQ(managed.status, 2);
}

TEST(parse_programs, end_with_status_0_when_every_line_parses_and_2_when_one_does_not) {
    struct status_case {
        std::string input;
        int status;
    };
    const status_case cases[] = {
        {"", 0},          {"1\n", 0},      {"1\n2*3", 0},  // a last line without its line feed
        {"1\n+\n2\n", 2}, {"1\n1 x\n", 2},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.input);
        const run_type raw = run(raw_program, c.input);
        EXPECT_EQ(raw.status, c.status);
        EXPECT_EQ(run(managed_program, c.input).out, raw.out);
        EXPECT_EQ(run(managed_program, c.input).status, c.status);
    }
}

TEST(parse_programs, parse_a_million_words_and_100000_parentheses_deep) {
    std::string sum = "1";
    for (int i = 1; i < 500'000; ++i) sum += i % 2 == 0 ? "+1" : "*2";
    const std::string deep = std::string(100'000, '(') + "1" + std::string(100'000, ')');
    for (const std::string& line : {sum, deep}) {
        SCOPED_TRACE(line.substr(0, 10));
        const run_type raw = run(raw_program, line + "\n");
        const run_type managed = run(managed_program, line + "\n");
        EXPECT_EQ(raw.status, 0) << raw.err;
        EXPECT_EQ(managed.status, 0) << managed.err;
        EXPECT_TRUE(raw.out.starts_with('[') && raw.out.ends_with("]\n")) << raw.out.substr(0, 200);
        EXPECT_EQ(raw.out.find('\n'), raw.out.size() - 1);
        EXPECT_TRUE(raw.out == managed.out);
    }
}

}  // namespace
