// What the harnesses share: reading operations out of the fuzzer's bytes,
// and stopping with a message when the code and the model disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The fuzzer's bytes, read from the front; past the end every read is 0.
class input_type {
public:
    input_type(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}

    bool empty() const noexcept { return used_ >= size_; }
    std::uint8_t byte() noexcept { return empty() ? 0 : data_[used_++]; }
    // A number below `bound`, which must not be 0.
    std::size_t below(std::size_t bound) noexcept { return byte() % bound; }

    // A name: mostly one of a few telling ones (the empty name, one that
    // looks like a rendering), sometimes any bytes.
    std::string name() {
        static constexpr std::string_view names[] = {"", "a", "EOF", "T + E", "<null>", " | "};
        const std::size_t choice = below(8);
        if (choice < std::size(names)) return std::string(names[choice]);
        std::string text;
        for (std::size_t length = below(5); length > 0; --length) text.push_back(static_cast<char>(byte()));
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

// Called, when set, before a finding ends the run: a host that does not
// read its input from bytes says here which input it was.
inline void (*describe_input)() = nullptr;

// Ends the run as a finding when `holds` is false.
inline void check(bool holds, std::string_view what, std::string_view detail = {}) {
    if (holds) return;
    const std::string text = "model disagrees: " + std::string(what) + " " + std::string(detail) + "\n";
    std::fputs(text.c_str(), stderr);
    if (describe_input != nullptr) describe_input();
    std::abort();
}

}  // namespace fuzz
