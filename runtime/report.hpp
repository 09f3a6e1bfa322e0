// The report of a failure that nothing handled, written to standard error.
//
// The report is also what a user sees when memory has run out: it uses no
// heap, and nor does the spelling of a plain name (demangle()); any other
// name is spelled by the C++ run-time's demangler, on the heap, where it can.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace grammar_forms::runtime {

// The C++ spelling of a type given its mangled name (as type_info::name()
// gives it), built in `buffer` with no heap. Covers the names most failures
// have: classes in namespaces, with ABI tags, and the built-in types, with
// pointers and const, spelled as the C++ run-time's demangler spells them.
// Anything else, or a name too long for `buffer`, comes back as given.
std::string_view demangle(std::string_view mangled, std::span<char> buffer) noexcept;

// The C++ spelling of any type given its mangled name, in `buffer`: read by
// demangle() where it can, which allocates nothing, and otherwise by the C++
// run-time's demangler, which allocates. Where that fails too (memory has
// run out, or the name is no type's), or its spelling is too long for
// `buffer`, the name comes back as demangle() gives it.
std::string_view spell_type(const char* mangled, std::span<char> buffer) noexcept;

// Writes the report: an empty line, the heading, the failure's name, its
// message when it has one, and the traceback addresses on one line.
void write_report(std::string_view name, std::string_view message, std::span<const std::uintptr_t> addresses) noexcept;

}  // namespace grammar_forms::runtime
