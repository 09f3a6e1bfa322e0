// Run with every allocation failing (ALLOCATION_FAULT=from:1): the nothrow
// forms of the programs' operator new give null, where no exception could
// be made at all. Exit status 0 when every form does.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>

int main() {
    constexpr std::align_val_t wide{64};
    const void* const given[] = {
        ::operator new(16, std::nothrow),
        ::operator new[](16, std::nothrow),
        ::operator new(16, wide, std::nothrow),
        ::operator new[](16, wide, std::nothrow),
    };
    const bool all_null = std::all_of(std::begin(given), std::end(given), [](const void* p) { return p == nullptr; });
    return all_null ? 0 : 1;
}
