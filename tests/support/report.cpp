/*
 * Builds the matchers that check a failure report and reads the addresses out of its traceback.
 * The single checks pair a description with a predicate in one matcher class, which turns CR LF
 * into line feeds before the predicate sees the text; another class joins several matchers into
 * one. The traceback checks take the first address and find its function, either through the
 * unwinder in this process or by running addr2line as a child.
 */
#include "report.hpp"

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unwind.h>

#include <unistd.h>

#include "process.hpp"
#endif

namespace test_support {

namespace {

// Standard error as a test wants it, read as lines whatever they end in.
class err_matcher_type : public testing::MatcherInterface<const std::string&> {
public:
    err_matcher_type(std::string description, std::function<bool(const std::string&)> wanted)
        : description_(std::move(description)), wanted_(std::move(wanted)) {}
    bool MatchAndExplain(const std::string& err, testing::MatchResultListener* /*listener*/) const override {
        // Predicates can thus be written with plain line feeds on every platform. A carriage
        // return without a line feed after it stays.
        return wanted_(std::regex_replace(err, std::regex("\r\n"), "\n"));
    }
    void DescribeTo(std::ostream* out) const override { *out << description_; }

private:
    std::string description_;
    std::function<bool(const std::string&)> wanted_;
};

// Both arguments are moved into the matcher, which may be used long after this call has returned.
testing::Matcher<const std::string&> err_matching(std::string description,
                                                  std::function<bool(const std::string&)> wanted) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the matcher owns what MakeMatcher is given
    return testing::MakeMatcher(new err_matcher_type(std::move(description), std::move(wanted)));
}

// Every one of several matchers; a failure says the first that does not match.
class all_of_type : public testing::MatcherInterface<const std::string&> {
public:
    explicit all_of_type(std::vector<testing::Matcher<const std::string&>> matchers) : matchers_(std::move(matchers)) {}
    // Stops at the first matcher that fails, so the order given decides which one a failure names.
    // An empty list matches everything.
    bool MatchAndExplain(const std::string& err, testing::MatchResultListener* listener) const override {
        for (const auto& matcher : matchers_) {
            if (matcher.Matches(err)) continue;
            // The stream is null when nobody wants an explanation.
            if (listener->stream() != nullptr) {
                *listener << "which does not do this: ";
                matcher.DescribeTo(listener->stream());
            }
            return false;
        }
        return true;
    }
    void DescribeTo(std::ostream* out) const override {
        for (std::size_t i = 0; i < matchers_.size(); ++i) {
            // Two matchers described as a and b read "a, and b".
            if (i != 0) *out << ", and ";
            matchers_[i].DescribeTo(out);
        }
    }

private:
    std::vector<testing::Matcher<const std::string&>> matchers_;
};

}  // namespace

testing::Matcher<const std::string&> all_of(std::vector<testing::Matcher<const std::string&>> matchers) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the matcher owns what MakeMatcher is given
    return testing::MakeMatcher(new all_of_type(std::move(matchers)));
}

testing::Matcher<const std::string&> report_of(const std::string& before, const std::string& name,
                                               const std::string& message_line) {
    // The arguments go into the expression unescaped, so a literal dot or bracket in them needs
    // its own backslash. The message line brings its own line feed; when it is empty, the heading
    // of the traceback follows the name directly.
    const std::string text = "^" + before +
                             "\nExecution terminated by unhandled exception\n"
                             "Exception name: " +
                             name + "\n" + message_line +
                             "Call stack traceback locations:\n"
                             "0x[0-9a-f]+( 0x[0-9a-f]+)*\n$";
    const std::regex pattern(text);
    // The pattern is captured by value because the matcher outlives this function.
    return err_matching("matches " + text,
                        [pattern](const std::string& err) { return std::regex_search(err, pattern); });
}

std::vector<std::uintptr_t> traceback_addresses(const std::string& err) {
    std::smatch line;
    std::vector<std::uintptr_t> addresses;
    // Callers may pass standard error as it was written, hence the optional carriage return. The
    // captured characters include no line end, so the capture stays within the line after the
    // heading. Without the heading the result is empty.
    if (!std::regex_search(err, line, std::regex("Call stack traceback locations:\r?\n([0-9a-fx ]*)")))
        return addresses;
    std::istringstream words(line[1].str());
    // Base 16 accepts the 0x prefix: "0x1a 0x2b" gives 26 and 43.
    for (std::string word; words >> word;)
        addresses.push_back(static_cast<std::uintptr_t>(std::stoull(word, nullptr, 16)));
    return addresses;
}

namespace {

// The first address of the report's traceback in `err`, if there is one.
std::optional<std::uintptr_t> first_traceback_address(const std::string& err) {
    const auto addresses = traceback_addresses(err);
    if (addresses.empty()) return std::nullopt;
    return addresses.front();
}

// The start of the function whose code holds `address`, as the unwinder
// knows it, or null.
const void* enclosing_function(std::uintptr_t address) {
#ifdef _WIN32
    DWORD64 image_base = 0;
    const PRUNTIME_FUNCTION entry = RtlLookupFunctionEntry(address, &image_base, nullptr);
    // BeginAddress is relative to the image, so the base is added to get an address comparable
    // with a function pointer.
    return entry != nullptr ? reinterpret_cast<const void*>(image_base + entry->BeginAddress) : nullptr;
#else
    // The unwinder looks a function up by a return address, one byte past a call.
    return _Unwind_FindEnclosingFunction(reinterpret_cast<void*>(address + 1));
#endif
}

}  // namespace

testing::Matcher<const std::string&> traceback_starting_in(const void* function) {
    return err_matching("a traceback starting in the function", [function](const std::string& err) {
        const auto first = first_traceback_address(err);
        // The test of first guards the dereference: a report without addresses does not match.
        return first && enclosing_function(*first) == function;
    });
}

#ifndef _WIN32
// Names come back in the order of the addresses.
std::vector<std::string> functions_at(const std::string& program, const std::vector<std::uintptr_t>& addresses) {
    std::vector<std::string> command{"addr2line", "-f", "-C", "-e", program};
    for (const std::uintptr_t address : addresses) {
        std::ostringstream word;
        // An address of 255 is passed as 0xff.
        word << std::hex << "0x" << address;
        command.push_back(word.str());
    }
    // The launch defaults capture standard output in a file. If addr2line cannot be executed, the
    // child exits with 127, and the result is empty like that of any other failure.
    const outcome_type mapped = launch({command});
    std::vector<std::string> functions;
    if (mapped.exit_status != 0) return functions;
    // Two lines an address: the function, then its file and line.
    std::istringstream lines(mapped.out);
    // Both lines must be read for a name to count, so an incomplete last pair is dropped.
    for (std::string function, location; std::getline(lines, function) && std::getline(lines, location);) {
        functions.push_back(function);
    }
    return functions;
}

testing::Matcher<const std::string&> traceback_starting_in_function_named(const std::string& name) {
    // Anchored at the start only, so whatever follows the name, such as a parameter list, does not
    // matter.
    const std::regex pattern("^" + name);
    return err_matching("a traceback starting in " + name, [pattern](const std::string& err) {
        const auto first = first_traceback_address(err);
        if (!first) return false;
        std::array<char, 4096> program{};
        // readlink writes no terminating null. The array starts zeroed and its last byte is held
        // back, so the path is a valid C string even when it is cut short.
        const ssize_t length = readlink("/proc/self/exe", program.data(), program.size() - 1);
        if (length <= 0) return false;
        const std::vector<std::string> functions = functions_at(program.data(), {*first});
        // The size is checked first because the list is empty when addr2line fails, and front
        // needs an element.
        return functions.size() == 1 && std::regex_search(functions.front(), pattern);
    });
}
#endif

}  // namespace test_support
