#include "testing/raw_form-testing.hpp"

#include "raw_form/raw_form-parse-engine.hpp"

#include <memory>
#include <new>
#include <utility>

#include "grammar_forms/raw_form/raw_form-free_store.hpp"

namespace raw_form {

// The program's store, which nothing else destroys, ended and begun again.
void testing::release_free_store() noexcept {
    free_store_type& store = program_free_store();
    std::destroy_at(&store);
    std::construct_at(&store);
}

}  // namespace raw_form

namespace raw_form::parse {

namespace {

// Counts what the parse reports, and keeps its memo or not.
class counting_policy_type {
public:
    counting_policy_type(testing::counts_type& counts, bool memo, std::size_t limit) noexcept
        : counts_(counts), memo_(memo), limit_(limit) {}
    [[nodiscard]] bool memo() const noexcept { return memo_; }
    void visit() {
        if (counts_.visits == limit_) throw testing::visit_limit_error_type();
        ++counts_.visits;
    }
    void memo_bytes(std::size_t bytes) noexcept { counts_.memo_bytes = bytes; }

private:
    testing::counts_type& counts_;
    bool memo_;
    std::size_t limit_;
};

}  // namespace

result_type testing::counted_parse(token_access_type start, std::span<const word_type> words, counts_type& counts,
                                   bool memo, std::size_t visit_limit) {
    counts = {};
    counting_policy_type policy(counts, memo, visit_limit);
    return detail::engine_type<counting_policy_type>(start, words, policy).run();
}

}  // namespace raw_form::parse
