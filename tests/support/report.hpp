// Matching the failure report a program writes to standard error, in death
// tests and in the standard error of a program run as a child.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "grammar_forms/runtime/program.hpp"

namespace test_support {

// Runs a whole program on a thread of its own, where nothing of the test
// framework catches what escapes it: a failure stays uncaught, as in main.
inline void run_as_program(std::span<const grammar_forms::runtime::unit_type> units, void (*run)()) {
    std::thread([=] { grammar_forms::runtime::main_program(units, run); }).join();
}

// A whole standard error made of `before`, then the report of a failure
// named `name` whose message line (with its line feed, or empty for none)
// is `message_line`. Each is a regular expression; CR LF line ends count as
// line feeds.
testing::Matcher<const std::string&> report_of(const std::string& before, const std::string& name,
                                               const std::string& message_line);

// A report whose traceback starts in `function`: its first address lies in
// the function whose code starts at `function`.
testing::Matcher<const std::string&> traceback_starting_in(const void* function);

// A report whose traceback starts in a function of this program whose name,
// as addr2line spells it, starts with what the regular expression `name`
// matches: "ns::f\\(" matches f and the cold part the compiler may have split
// from it. POSIX only.
testing::Matcher<const std::string&> traceback_starting_in_function_named(const std::string& name);

// What matches every one of `matchers`: one run checked against them all.
testing::Matcher<const std::string&> all_of(std::vector<testing::Matcher<const std::string&>> matchers);

// All of the report's traceback addresses in `err`, first to last.
std::vector<std::uintptr_t> traceback_addresses(const std::string& err);

#ifndef _WIN32
// The function at each of `addresses` in `program`, as addr2line spells it;
// fewer, or none, where addr2line fails. POSIX only.
std::vector<std::string> functions_at(const std::string& program, const std::vector<std::uintptr_t>& addresses);
#endif

// The address of a function, as traceback_starting_in takes it.
template <class Function>
const void* code_of(Function* function) {
    return reinterpret_cast<const void*>(function);
}

}  // namespace test_support
