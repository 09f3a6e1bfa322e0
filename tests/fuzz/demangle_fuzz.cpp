// The report's demangler, on any bytes: the first byte chooses the size of
// the buffer it builds in, the rest is the mangled name. What it gives back
// stays within the buffer or is the name as given, and whatever it spells
// is what the C++ run-time's own demangler spells for the same name.
// spell_type() gives back that spelling, or else the C++ run-time's where it
// fits the buffer, or else the name as given.
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <cxxabi.h>

#include "fuzz_input.hpp"
#include "runtime/report.hpp"

namespace {

// The C++ run-time's spelling of a mangled type name, or empty.
std::string run_time_spelling(std::string_view mangled) {
    const std::string name(mangled);
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> spelled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && spelled ? std::string(spelled.get()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Names come from type_info::name(), which ends at a zero byte.
    std::string_view mangled(reinterpret_cast<const char*>(data) + 1, size - 1);
    mangled = mangled.substr(0, mangled.find('\0'));
    // A buffer of exactly the chosen size on the heap, where the address
    // sanitizer sees a write past it.
    const std::size_t room = data[0];
    const std::unique_ptr<char[]> buffer(new char[room]);
    const std::string_view spelled = grammar_forms::runtime::demangle(mangled, {buffer.get(), room});

    std::string_view given = mangled;
    if (given.starts_with('*')) given.remove_prefix(1);  // GCC's mark, which demangle drops
    const bool given_back = spelled.data() == given.data() && spelled.size() == given.size();

    const std::string name(mangled);
    const std::unique_ptr<char[]> type_buffer(new char[room]);
    const std::string_view typed = grammar_forms::runtime::spell_type(name.c_str(), {type_buffer.get(), room});
    const std::string run_time = run_time_spelling(given);
    const std::string_view wanted = !given_back                                    ? spelled
                                    : !run_time.empty() && run_time.size() <= room ? std::string_view(run_time)
                                                                                   : given;
    fuzz::check(typed == wanted, "spell_type spells otherwise than demangle or the C++ run-time",
                std::string(given) + " -> " + std::string(typed));
    if (given_back) return 0;

    const bool inside = spelled.data() >= buffer.get() && spelled.size() <= room &&
                        spelled.data() + spelled.size() <= buffer.get() + room;
    fuzz::check(inside, "demangle gave back neither the name nor a spelling in the buffer", given);
#ifdef _LIBCPP_VERSION
    // libc++abi spells an anonymous namespace's name as it stands where it
    // is an ABI tag, libstdc++ as the namespace: the harness follows the
    // second.
    if (given.find("_GLOBAL_") != std::string_view::npos) return 0;
#endif
    fuzz::check(spelled == run_time_spelling(given), "demangle spells otherwise than the C++ run-time",
                std::string(given) + " -> " + std::string(spelled));
    return 0;
}
