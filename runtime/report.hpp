// The report of a failure that nothing handled, written to standard error.
//
// Neither the report nor the demangling of the failure's name uses the heap:
// the report is also what a user sees when memory has run out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace grammar_forms::runtime {

// The C++ spelling of a type given its mangled name (as type_info::name()
// gives it), built in `buffer`. Covers the names failures have: classes in
// namespaces, with ABI tags, and the built-in types, with pointers and const.
// Anything else, or a name too long for `buffer`, comes back as given.
std::string_view demangle(std::string_view mangled, std::span<char> buffer) noexcept;

// Writes the report: an empty line, the heading, the failure's name, its
// message when it has one, and the traceback addresses on one line.
void write_report(std::string_view name, std::string_view message, std::span<const std::uintptr_t> addresses) noexcept;

}  // namespace grammar_forms::runtime
