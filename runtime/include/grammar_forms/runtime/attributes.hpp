// The project's attribute macros, for the compilers that know the attribute
// and as nothing for those that do not.
//
// Example:
//   struct box_type { int item; };
//   auto item_of = [](const box_type& box GRAMMAR_FORMS_LIFETIME_BOUND) -> const int& { return box.item; };
#pragma once

#include "grammar_forms/runtime/failure.hpp"  // for its refusal of a build without RTTI or exceptions

// Marks a parameter, or the object of a member function, as what the
// result refers into, for clang's warning of a reference that outlives it.
#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define GRAMMAR_FORMS_LIFETIME_BOUND [[clang::lifetimebound]]
#endif
#endif
#ifndef GRAMMAR_FORMS_LIFETIME_BOUND
#define GRAMMAR_FORMS_LIFETIME_BOUND
#endif
