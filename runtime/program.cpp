// main_program, and its handler of a failure that nothing handled: the
// report made before the clean-up, and the rules between threads.
#include "grammar_forms/runtime/program.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <string_view>
#include <typeinfo>

#include <cxxabi.h>

#include "grammar_forms/runtime/failure.hpp"
#include "platform.hpp"
#include "report.hpp"
#include "units.hpp"

namespace grammar_forms::runtime {

namespace {

// The program being run; the handler reaches it here because it cannot be
// handed any argument. Only main_program's thread touches it.
std::span<const unit_type> running_units;
std::size_t started_units = 0;

// A thread is known by the address of a mark of its own.
constinit thread_local const char thread_mark = 0;
// main_program's thread while it runs, the one that cleans up; null
// otherwise.
constinit std::atomic<const char*> program_thread = nullptr;
// The report's, and the handler's storage with it: the first failure's,
// kept until the process ends; or main_program's, for the moment it ends.
constinit std::atomic<const char*> reporting_thread = nullptr;

enum class taken_type { now, already, by_another };

// Takes `owner` for this thread, unless a thread has it already.
taken_type take(std::atomic<const char*>& owner) noexcept {
    const char* held = nullptr;
    if (owner.compare_exchange_strong(held, &thread_mark)) return taken_type::now;
    return held == &thread_mark ? taken_type::already : taken_type::by_another;
}

// Whether a thread other than this one holds `owner`.
bool held_by_another(const std::atomic<const char*>& owner) noexcept {
    const char* const held = owner.load();
    return held != nullptr && held != &thread_mark;
}

// Waits until the thread that holds `owner` now lets go of it, which a
// thread that fails never does: the process ends first.
void wait_while_held(const std::atomic<const char*>& owner) noexcept {
    const char* const held = owner.load();
    if (held != nullptr) owner.wait(held);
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
std::size_t raising_frame(std::span<const platform::frame_type> frames, const detail::raising_type* raising,
                          const void* handler) noexcept {
    const void* const return_address = raising != nullptr ? raising->return_address : detail::last_raising_address();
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
    // cppcheck-suppress throwInNoexceptFunction ; takes main_program's address, and calls nothing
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
    const std::string_view name = spell_type(type.name(), storage.name);
    return name.data() == storage.name.data() ? name : kept(name, storage.name);
}

// The name and message of the failure in flight, kept in the handler's
// storage. Without one, terminate was called: either for a failure that
// raise() could not make for want of memory, or on its own.
void keep_failure(const detail::raising_type* raising) noexcept {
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
    for (taken_type taken = take(reporting_thread); taken != taken_type::now; taken = take(reporting_thread)) {
        // Something failed in this handler once the report was begun: the
        // report as far as it was made, which is the whole of it once the
        // clean-up has begun.
        if (taken == taken_type::already) {
            write_report(report.name, report.message, report.chain);
            platform::exit_now(1);
        }
        // Another thread reports its failure and ends the process, or
        // main_program holds the report as it ends and then lets go of it.
        wait_while_held(reporting_thread);
    }

    const detail::raising_type* const raising = detail::current_raising();
    const std::size_t captured = platform::capture_call_chain(storage.frames);
    const auto frames = std::span<const platform::frame_type>(storage.frames).first(captured);
    report.chain = failing_chain(
        frames, raising_frame(frames, raising, reinterpret_cast<const void*>(&on_uncaught_failure)), storage.addresses);
    keep_failure(raising);

    platform::flush_standard_streams();
    // On another thread, main_program's may still be using what the units
    // own, or waiting for this one: the process ends without the clean-up.
    if (program_thread.load() == &thread_mark) clean_up_units(running_units, started_units);
    write_report(report.name, report.message, report.chain);
    platform::exit_now(1);
}

// main_program's hold on the process, from its start-up to the end of its
// clean-up, which its destructor runs also when a failure that the host
// catches leaves main_program: then nothing stays started or changed.
class running_program_type {
public:
    explicit running_program_type(std::span<const unit_type> units) {
        if (take(program_thread) != taken_type::now) raise(program_running_error_type());
        platform::prepare_standard_files();
        replaced_handler_ = std::set_terminate(on_uncaught_failure);
        running_units = units;
        started_units = 0;
    }
    ~running_program_type() {
        // A failure on another thread that is being reported ends the
        // process with its status; a clean-up not yet begun need not run
        // beside it. (No test can hold the failing thread in that window.)
        if (held_by_another(reporting_thread)) wait_while_held(reporting_thread);
        clean_up_units(running_units, started_units);
        // One that came during the clean-up, likewise. One that comes while
        // this thread holds the report is reported once main_program has
        // ended.
        while (take(reporting_thread) == taken_type::by_another) wait_while_held(reporting_thread);
        running_units = {};
        std::set_terminate(replaced_handler_);
        platform::restore_standard_files();
        reporting_thread = nullptr;
        reporting_thread.notify_all();
        program_thread = nullptr;
    }
    running_program_type(const running_program_type&) = delete;
    running_program_type& operator=(const running_program_type&) = delete;

private:
    std::terminate_handler replaced_handler_;
};

}  // namespace

int main_program(std::span<const unit_type> units, void (*run)()) {
    const running_program_type program(units);
    if (run == nullptr) raise(null_procedure_error_type());
    check_procedures(units);
    start_up_units(units, started_units);
    run();
    return 0;
}

}  // namespace grammar_forms::runtime
