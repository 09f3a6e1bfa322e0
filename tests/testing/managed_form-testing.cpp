/*
 * Lists the store's entries, holds node_pool to one-block chunks for a scope, and measures a
 * parse. The parse runs the engine with a policy that refers to the caller's counts, so the
 * figures outlive both and can be read even after the visit limit throws.
 */
#include "testing/managed_form-testing.hpp"

#include <algorithm>

#include "managed_form/managed_form-parse-engine.hpp"
#include "managed_form/managed_form-pointers-store.hpp"

namespace managed_form::pointers::inspection {

std::vector<pointer_type> entries() {
    using store = store_access_type;
    // A snapshot: entries appended later are not in it.
    std::vector<pointer_type> handles;
    // A plain loop says it more simply than std::transform would.
    // cppcheck-suppress useStlAlgorithm
    for (dlls::value_type& entry : store::all_pointers()) handles.push_back(store::handle(entry));
    return handles;
}

one_block_chunks_type::one_block_chunks_type() : blocks_per_chunk_(node_pool.blocks_per_chunk()) {
    set_aside_.resize(node_pool.free_blocks());  // allocates first: none of the blocks is taken yet
    // With 5 blocks free, 5 calls empty the pool, so the next block taken needs a new chunk, sized
    // by the line below.
    std::generate(set_aside_.begin(), set_aside_.end(), [] { return node_pool.allocate(); });
    node_pool.set_blocks_per_chunk(1);
}

one_block_chunks_type::~one_block_chunks_type() {
    node_pool.set_blocks_per_chunk(blocks_per_chunk_);
    for (void* block : set_aside_) node_pool.deallocate(block);
}

}  // namespace managed_form::pointers::inspection

namespace managed_form::parse {

namespace {

// Counts what the parse reports, and keeps its memo or not.
class counting_policy_type {
public:
    counting_policy_type(testing::counts_type& counts, bool memo, std::size_t limit) noexcept
        : counts_(counts), memo_(memo), limit_(limit) {}
    [[nodiscard]] bool memo() const noexcept { return memo_; }
    void visit() {
        // Tested before counting: with a limit of 3 the fourth visit throws and visits stays 3.
        // Equality is enough because counted_parse() starts the count at zero and it rises by one.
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

result_type testing::counted_parse(pointers::pointer_type start, std::span<const word_type> words, counts_type& counts,
                                   bool memo, std::size_t visit_limit) {
    counts = {};
    counting_policy_type policy(counts, memo, visit_limit);
    return detail::engine_type<counting_policy_type>(start, words, policy).run();
}

}  // namespace managed_form::parse
