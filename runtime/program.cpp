#include "program.hpp"

#include <algorithm>
#include <array>
#include <atomic>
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
// handed any argument. Once `run` has returned or a failure has reached the
// handler, only the thread that owns the clean-up touches it.
std::span<const unit_type> running_units;
std::size_t started_units = 0;
// The thread that owns the clean-up, known by the address of a mark of its
// own: the first of main_program once `run` has returned and the handler of
// a failure. It keeps it, and in the handler the handler's storage, until the
// process ends.
constinit thread_local const char thread_mark = 0;
constinit std::atomic<const char*> owning_thread = nullptr;
// Whether the owner has begun the report: only the owner reads or sets it.
bool report_begun = false;

// Makes this thread the owner of the clean-up: true when it was no one's,
// false when it was this thread's already. Should another thread own it, that
// thread ends the process, and this one waits for it.
bool own_clean_up() noexcept {
    const char* owner = nullptr;
    if (owning_thread.compare_exchange_strong(owner, &thread_mark)) return true;
    if (owner == &thread_mark) return false;
    for (;;) owning_thread.wait(owner);
}

void clean_up_units() noexcept {
    while (started_units > 0) {
        --started_units;
        running_units[started_units].clean_up();
    }
}

// The handler's working storage. The handler runs once, on one thread, and
// kept here its buffers cost no stack. The report is made here in full before any
// unit is cleaned up, so that nothing it shows lives in memory a unit owns.
struct handler_storage_type {
    std::array<platform::frame_type, 128> frames;
    std::array<std::uintptr_t, 128> addresses;
    std::array<char, 512> name;
    std::array<char, 2048> message;  // a longer message is cut to this length
};
constinit handler_storage_type storage{};

// The report as made before the clean-up.
struct report_type {
    std::string_view name = "std::terminate";
    std::string_view message;
    std::span<const std::uintptr_t> chain;
};
constinit report_type report{};

// A copy of `text` in `buffer`, cut to its size.
std::string_view kept(std::string_view text, std::span<char> buffer) noexcept {
    const std::size_t size = std::min(text.size(), buffer.size());
    std::copy_n(text.data(), size, buffer.data());
    return {buffer.data(), size};
}

// Where the failing call chain starts among the frames captured inside the
// handler: the raising function, found by the return address its record
// holds, or else by the one its record held, if that call is on the stack
// still; a call of std::terminate leaves a record of its own. Without either
// (a failure the record cannot see, or std::terminate called where the throw
// hooks are not linked) it starts at the frame that called the handler.
std::size_t raising_frame(std::span<const platform::frame_type> frames, const raising_type* raising,
                          const void* handler) noexcept {
    const void* const return_address = raising != nullptr ? raising->return_address : last_raising_address();
    for (std::size_t i = 0; return_address != nullptr && i < frames.size(); ++i) {
        if (frames[i].call_address + 1 == reinterpret_cast<std::uintptr_t>(return_address)) return i;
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

// The C++ spelling of `type`'s name, in the handler's storage: the type's own
// text may go with a unit.
std::string_view name_of(const std::type_info& type) noexcept {
    const std::string_view name = demangle(type.name(), storage.name);
    return name.data() == storage.name.data() ? name : kept(name, storage.name);
}

// The name and message of the failure in flight, kept in the handler's
// storage. Without one, terminate was called: either for a failure that
// raise() could not make for want of memory, or on its own.
void keep_failure(const raising_type* raising) noexcept {
    const char* message = nullptr;
    if (raising != nullptr && raising->failure != nullptr) {
        report.name = name_of(typeid(*raising->failure));
        message = raising->failure->what();
    } else if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        report.name = name_of(*type);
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
    if (message != nullptr) report.message = kept(message, storage.message);
}

[[noreturn]] void on_uncaught_failure() noexcept {
    // Owned already by this thread: either the normal clean-up, where a
    // unit's clean-up failed and the failure is reported as any other, or the
    // handler itself, where something failed once the report was begun: the
    // report as far as it was made, which is the whole of it once the
    // clean-up has begun.
    if (!own_clean_up() && report_begun) {
        write_report(report.name, report.message, report.chain);
        platform::exit_now(1);
    }
    report_begun = true;

    const raising_type* const raising = current_raising();
    const std::size_t captured = platform::capture_call_chain(storage.frames);
    const auto frames = std::span<const platform::frame_type>(storage.frames).first(captured);
    report.chain = failing_chain(
        frames, raising_frame(frames, raising, reinterpret_cast<const void*>(&on_uncaught_failure)), storage.addresses);
    keep_failure(raising);

    clean_up_units();
    write_report(report.name, report.message, report.chain);
    platform::exit_now(1);
}

}  // namespace

int main_program(std::span<const unit_type> units, void (*run)()) {
    platform::prepare_standard_files();
    std::set_terminate(on_uncaught_failure);
    running_units = units;
    started_units = 0;
    owning_thread = nullptr;
    report_begun = false;
    report = {};

    for (const unit_type& unit : units) {
        unit.start_up();
        ++started_units;
    }
    run();
    // The handler of a failure on another thread cleans up nothing from here
    // on; one that has begun already ends the process.
    (void)own_clean_up();
    clean_up_units();
    return 0;
}

}  // namespace runtime
