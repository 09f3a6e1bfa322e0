#include "program.hpp"

#include <array>
#include <cstdint>
#include <exception>
#include <string_view>
#include <typeinfo>

#include <cxxabi.h>

#include "platform.hpp"
#include "report.hpp"

namespace runtime {

namespace {

// The program being run; the handler reaches it here because it cannot be
// handed any argument.
std::span<const unit_type> running_units;
std::size_t started_units = 0;
bool handling_failure = false;

void clean_up_units() noexcept {
    while (started_units > 0) {
        --started_units;
        running_units[started_units].clean_up();
    }
}

// From the chain captured inside the handler, keeps the part from the frame
// that raised the failure down to main.
std::span<const std::uintptr_t> failing_chain(std::span<const platform::frame_type> frames,
                                              std::span<std::uintptr_t> addresses,
                                              const void* handler) noexcept {
    // Above the raising frame stand the handler and the C++ run-time's throw
    // and terminate frames: __cxa_throw (or __cxa_rethrow), std::terminate
    // and the call of the handler.
    constexpr std::size_t runtime_frames = 3;
    std::size_t first = 0;
    while (first < frames.size() && frames[first].function != handler) ++first;
    first = first < frames.size() ? first + 1 + runtime_frames : 0;

    const void* const entry = reinterpret_cast<const void*>(&main_program);
    std::size_t count = 0;
    for (std::size_t i = first; i < frames.size() && count < addresses.size(); ++i) {
        addresses[count++] = frames[i].call_address;
        // The frame after main_program's is main: the chain ends there.
        if (i > first && frames[i - 1].function == entry) break;
    }
    return addresses.first(count);
}

[[noreturn]] void on_uncaught_failure() noexcept {
    if (handling_failure) platform::exit_now(1);  // a failure inside the handler
    handling_failure = true;

    std::array<platform::frame_type, 128> frames{};
    const std::size_t captured = platform::capture_call_chain(frames);
    std::array<std::uintptr_t, frames.size()> addresses{};
    const auto chain = failing_chain(std::span(frames).first(captured), addresses,
                                     reinterpret_cast<const void*>(&on_uncaught_failure));

    clean_up_units();

    std::array<char, 512> name_buffer{};
    std::string_view name = "std::terminate";  // terminate called with no failure in flight
    std::string_view message;
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        name = demangle(type->name(), name_buffer);
        try {
            throw;
        } catch (const std::exception& failure) {
            message = failure.what();
        } catch (...) {
            // Not a std::exception: a failure without a message.
        }
    }
    write_report(name, message, chain);
    platform::exit_now(1);
}

}  // namespace

int main_program(std::span<const unit_type> units, void (*run)()) {
    platform::prepare_standard_files();
    std::set_terminate(on_uncaught_failure);
    running_units = units;
    started_units = 0;
    handling_failure = false;

    for (const unit_type& unit : units) {
        unit.start_up();
        ++started_units;
    }
    run();
    clean_up_units();
    return 0;
}

}  // namespace runtime
