#include "report.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <cxxabi.h>

#include "platform.hpp"

namespace grammar_forms::runtime {

namespace {

// Builds text in a caller's buffer; once the buffer is full, it stays failed.
class text_builder_type {
public:
    explicit text_builder_type(std::span<char> buffer) noexcept : buffer_(buffer) {}

    void append(std::string_view text) noexcept {
        if (failed_ || text.size() > buffer_.size() - used_) {
            failed_ = true;
            return;
        }
        std::copy(text.begin(), text.end(), buffer_.data() + used_);
        used_ += text.size();
    }
    bool failed() const noexcept { return failed_; }
    std::string_view text() const noexcept { return {buffer_.data(), used_}; }

private:
    std::span<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// A recursive-descent reader of the subset of the Itanium C++ ABI mangling
// that type names of failures use.
class demangler_type {
public:
    demangler_type(std::string_view mangled, text_builder_type& out) noexcept : rest_(mangled), out_(out) {}

    bool read_whole_type() noexcept { return read_type() && rest_.empty() && !out_.failed(); }

private:
    // A type; a reference only outermost, as nothing refers to or points to
    // a reference, and const only once.
    bool read_type(bool outermost = true) noexcept {
        if (rest_.empty()) return false;
        const char code = rest_.front();
        if (code == 'P' || code == 'R' || code == 'K') {
            rest_.remove_prefix(1);
            if ((code == 'R' && !outermost) || (code == 'K' && rest_.starts_with('K'))) return false;
            if (!read_type(false)) return false;
            out_.append(code == 'P' ? "*" : code == 'R' ? "&" : " const");
            return true;
        }
        if (const auto builtin = builtin_name(code)) {
            rest_.remove_prefix(1);
            out_.append(*builtin);
            return true;
        }
        if (code == 'N') return read_nested_name();
        if (rest_.starts_with("St")) {
            rest_.remove_prefix(2);
            out_.append("std::");
            return read_component();
        }
        return read_component();
    }

    bool read_nested_name() noexcept {
        rest_.remove_prefix(1);  // N
        bool first = true;
        while (!rest_.empty() && rest_.front() != 'E') {
            if (!first) out_.append("::");
            if (first && rest_.starts_with("St")) {
                rest_.remove_prefix(2);
                out_.append("std::");
            }
            if (!read_component()) return false;
            first = false;
        }
        if (first || rest_.empty()) return false;
        rest_.remove_prefix(1);  // E
        return true;
    }

    // A source name followed by any ABI tags.
    bool read_component() noexcept {
        const auto name = read_source_name();
        if (!name) return false;
        out_.append(spelled(*name));
        while (rest_.starts_with('B')) {
            rest_.remove_prefix(1);
            const auto tag = read_source_name();
            if (!tag) return false;
            out_.append("[abi:");
            out_.append(spelled(*tag));
            out_.append("]");
        }
        return true;
    }

    // Its length, in decimal without a leading zero, then the name itself.
    std::optional<std::string_view> read_source_name() noexcept {
        std::size_t length = 0;
        std::size_t digits = 0;
        while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9') {
            if (digits == 6) return std::nullopt;  // longer than any name here
            length = length * 10 + static_cast<std::size_t>(rest_[digits] - '0');
            ++digits;
        }
        if (digits == 0 || rest_.front() == '0' || length > rest_.size() - digits) return std::nullopt;
        const std::string_view name = rest_.substr(digits, length);
        rest_.remove_prefix(digits + length);
        return name;
    }

    // A source name as it is spelled: the name of an anonymous namespace, as
    // GNU compilers make it, is spelled as such wherever it stands.
    static std::string_view spelled(std::string_view name) noexcept {
        return is_anonymous_namespace(name) ? "(anonymous namespace)" : name;
    }

    // The name GNU compilers give an anonymous namespace: "_GLOBAL_", one of
    // '.', '_' or '$', 'N', then anything.
    static bool is_anonymous_namespace(std::string_view name) noexcept {
        return name.size() >= 10 && name.starts_with("_GLOBAL_") &&
               (name[8] == '.' || name[8] == '_' || name[8] == '$') && name[9] == 'N';
    }

    static std::optional<std::string_view> builtin_name(char code) noexcept {
        switch (code) {
            case 'v': return "void";
            case 'b': return "bool";
            case 'c': return "char";
            case 'a': return "signed char";
            case 'h': return "unsigned char";
            case 's': return "short";
            case 't': return "unsigned short";
            case 'i': return "int";
            case 'j': return "unsigned int";
            case 'l': return "long";
            case 'm': return "unsigned long";
            case 'x': return "long long";
            case 'y': return "unsigned long long";
            case 'f': return "float";
            case 'd': return "double";
            case 'e': return "long double";
            default: return std::nullopt;
        }
    }

    std::string_view rest_;
    text_builder_type& out_;
};

// Collects the report in a fixed buffer and hands it to standard error in as
// few writes as it takes. The buffer is static: the report is written once,
// at the end of a failing run, and costs that run no stack.
class report_writer_type {
public:
    report_writer_type() noexcept = default;
    ~report_writer_type() { flush(); }
    report_writer_type(const report_writer_type&) = delete;
    report_writer_type& operator=(const report_writer_type&) = delete;

    void put(std::string_view text) noexcept {
        while (!text.empty()) {
            if (used_ == buffer_.size()) flush();
            const std::size_t count = std::min(text.size(), buffer_.size() - used_);
            std::copy_n(text.data(), count, buffer_.data() + used_);
            used_ += count;
            text.remove_prefix(count);
        }
    }

    void put_address(std::uintptr_t address) noexcept {
        std::array<char, 2 + 2 * sizeof address> text{};
        std::size_t start = text.size();
        do {
            text[--start] = "0123456789abcdef"[address % 16];
            address /= 16;
        } while (address != 0);
        text[--start] = 'x';
        text[--start] = '0';
        put({text.data() + start, text.size() - start});
    }

private:
    void flush() noexcept {
        // Nothing is left to tell a failure of the report to.
        (void)platform::write_all(platform::stream_type::error, {buffer_.data(), used_});
        used_ = 0;
    }

    static constinit std::array<char, 1024> buffer_;
    std::size_t used_ = 0;
};

constinit std::array<char, 1024> report_writer_type::buffer_{};

}  // namespace

std::string_view demangle(std::string_view mangled, std::span<char> buffer) noexcept {
    // GCC marks names that are compared by address with a leading '*'.
    if (mangled.starts_with('*')) mangled.remove_prefix(1);
    text_builder_type out(buffer);
    demangler_type demangler(mangled, out);
    return demangler.read_whole_type() ? out.text() : mangled;
}

std::string_view spell_type(const char* mangled, std::span<char> buffer) noexcept {
    const std::string_view read = demangle(mangled, buffer);
    if (read.data() == buffer.data()) return read;
    if (*mangled == '*') ++mangled;  // GCC's mark, as demangle() drops it
    // The C++ run-time's demangler writes into a buffer from malloc, and
    // reallocates it when the spelling is longer. Given none, libc++abi's
    // ends the program when its first allocation fails; given one of the
    // room the report has, it allocates no more for the spelling. Where that
    // buffer cannot be had, memory has run out.
    // NOLINTBEGIN(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)
    std::size_t room = buffer.size();
    char* const given = static_cast<char*>(std::malloc(room));
    if (given == nullptr) return read;
    int status = 0;
    char* const spelled = abi::__cxa_demangle(mangled, given, &room, &status);
    if (spelled == nullptr) {
        std::free(given);
        return read;
    }
    const std::string_view text(spelled);
    const bool fits = text.size() <= buffer.size();
    if (fits) std::copy(text.begin(), text.end(), buffer.data());
    std::free(spelled);
    // NOLINTEND(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)
    return fits ? std::string_view(buffer.data(), text.size()) : read;
}

void write_report(std::string_view name, std::string_view message, std::span<const std::uintptr_t> addresses) noexcept {
    report_writer_type report;
    report.put("\nExecution terminated by unhandled exception\nException name: ");
    report.put(name);
    if (!message.empty()) {
        report.put("\nMessage: ");
        report.put(message);
    }
    report.put("\nCall stack traceback locations:\n");
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (i != 0) report.put(" ");
        report.put_address(addresses[i]);
    }
    report.put("\n");
}

}  // namespace grammar_forms::runtime
