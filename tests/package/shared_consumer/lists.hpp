// The shared library's entry: runs the managed form's units and writes the
// version of grammar_forms the library was built with, then a grammar of
// comma-separated lists. Returns the status to end the program with.
#pragma once

int run_lists();
