// The program on the shared library: all it does is in the library.
#include "lists.hpp"

int main() { return run_lists(); }
