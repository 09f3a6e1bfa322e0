// Every run of a harness, one after another: an Input whose choices are
// enumerated, so that a bounded number of steps meets every path there is.
//
// A path is the list of choices one run made, each with its bound. The next
// path keeps the longest prefix that has a choice left, and takes that
// choice's next value; the choices after it start again from 0. A run must
// ask the same bounds for the same prefix of choices, which holds when the
// harness is deterministic; when it does not, the enumeration stops with a
// message.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace small_scope {

class choices_type {
public:
    // Starts the run of the current path again from its first choice.
    void rewind() noexcept { at_ = 0; }

    // The next choice, below `bound`, which must not be 0.
    std::size_t below(std::size_t bound) {
        if (at_ == path_.size()) path_.push_back({0, bound});
        const choice_type& choice = path_[at_++];
        if (choice.bound != bound) {
            std::fputs("small scope: a run asked other choices than the run before it\n", stderr);
            std::abort();
        }
        return choice.value;
    }

    // A name: a short one, the empty one, or one too long for a short string.
    std::string name() {
        static const char* const names[] = {"a", "", "a name much too long for any short string"};
        return names[below(std::size(names))];
    }

    // Moves to the next path; false once every path has been run.
    bool advance() {
        // Choices the last run did not reach belong to no path.
        path_.resize(at_);
        while (!path_.empty() && path_.back().value + 1 == path_.back().bound) path_.pop_back();
        if (path_.empty()) return false;
        ++path_.back().value;
        return true;
    }

    // The current path as "value/bound" pairs: what a finding is reproduced by.
    std::string describe() const {
        std::string text;
        for (const choice_type& choice : path_) {
            text += std::to_string(choice.value) + "/" + std::to_string(choice.bound) + " ";
        }
        return text;
    }

private:
    struct choice_type {
        std::size_t value;
        std::size_t bound;
    };

    std::vector<choice_type> path_;
    std::size_t at_ = 0;
};

}  // namespace small_scope
