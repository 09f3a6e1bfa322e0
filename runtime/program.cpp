#include "program.hpp"

#include <array>
#include <cstdint>
#include <exception>
#include <string_view>
#include <typeinfo>

#include <cxxabi.h>

#include "failure.hpp"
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

// The handler's working storage. The handler runs at most once, and kept
// here its buffers cost no stack: a failing run needs no more stack than a
// normal one.
struct handler_storage_type {
    std::array<platform::frame_type, 128> frames;
    std::array<std::uintptr_t, 128> addresses;
    std::array<char, 512> name;
};
constinit handler_storage_type storage{};

// Where the failing call chain starts among the frames captured inside the
// handler: the raising function, found by the return address its record
// holds. Without a record (terminate called by hand, or a throw inside a
// shared C++ run-time, which the throw hook does not see) it starts at the
// frame that called the handler.
std::size_t raising_frame(std::span<const platform::frame_type> frames, const raising_type* raising,
                          const void* handler) noexcept {
    if (raising != nullptr) {
        const auto return_address = reinterpret_cast<std::uintptr_t>(raising->return_address);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].call_address + 1 == return_address) return i;
        }
    }
    std::size_t first = 0;
    while (first < frames.size() && frames[first].function != handler) ++first;
    return first < frames.size() ? first + 1 : 0;
}

// The addresses of the failing call chain, from its first frame down to main.
std::span<const std::uintptr_t> failing_chain(std::span<const platform::frame_type> frames, std::size_t first,
                                              std::span<std::uintptr_t> addresses) noexcept {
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

    const raising_type* const raising = current_raising();
    const std::size_t captured = platform::capture_call_chain(storage.frames);
    const auto frames = std::span<const platform::frame_type>(storage.frames).first(captured);
    const auto chain = failing_chain(
        frames, raising_frame(frames, raising, reinterpret_cast<const void*>(&on_uncaught_failure)), storage.addresses);

    clean_up_units();

    // Without a failure in flight, terminate was called: either for a failure
    // that raise() could not make for want of memory, or on its own.
    std::string_view name = "std::terminate";
    std::string_view message;
    if (raising != nullptr && raising->failure != nullptr) {
        name = demangle(typeid(*raising->failure).name(), storage.name);
        message = raising->failure->what();
    } else if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        name = demangle(type->name(), storage.name);
        try {
            // A failure is in flight: __cxa_current_exception_type() said so.
            // cppcheck-suppress rethrowNoCurrentException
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
