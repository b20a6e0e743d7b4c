#include "platform/store/FetchedResultsMoves_p.h"

#include <algorithm>
#include <cstdint>

namespace store {

namespace {

// A chain of kept entries ending at `entry`: its score (kept entries count first, then those that
// prefer to stay) and the entry before it in the chain.
struct Chain {
    std::int64_t score = 0;
    int entry = -1;
};

// Prefix maxima of chains over old positions (a Fenwick tree).
class BestChainBefore {
public:
    explicit BestChainBefore(int size) : m_tree(static_cast<size_t>(size) + 1) {}

    // The best chain ending at an old position below `position`.
    Chain below(int position) const
    {
        Chain best;
        for (int i = position; i > 0; i -= i & -i) {
            if (m_tree[static_cast<size_t>(i)].score > best.score)
                best = m_tree[static_cast<size_t>(i)];
        }
        return best;
    }
    void offer(int position, const Chain &chain)
    {
        for (int i = position + 1; i < static_cast<int>(m_tree.size()); i += i & -i) {
            if (chain.score > m_tree[static_cast<size_t>(i)].score)
                m_tree[static_cast<size_t>(i)] = chain;
        }
    }

private:
    std::vector<Chain> m_tree;
};

}  // namespace

std::vector<bool> entriesKeepingTheirPlace(const std::vector<ReorderedEntry> &entries)
{
    const int count = static_cast<int>(entries.size());
    int positions = 0;
    for (const ReorderedEntry &entry : entries)
        positions = std::max(positions, entry.oldPosition + 1);
    // Each kept entry weighs more than all preferences together, so the count decides first.
    const std::int64_t perEntry = static_cast<std::int64_t>(count) + 1;
    BestChainBefore best(positions);
    std::vector<int> previous(entries.size(), -1);
    Chain overall;
    for (int i = 0; i < count; ++i) {
        const ReorderedEntry &entry = entries[static_cast<size_t>(i)];
        if (entry.oldPosition < 0)
            continue;
        const Chain before = best.below(entry.oldPosition);
        const Chain chain{before.score + perEntry + (entry.prefersToStay ? 1 : 0), i};
        previous[static_cast<size_t>(i)] = before.entry;
        best.offer(entry.oldPosition, chain);
        if (chain.score > overall.score)
            overall = chain;
    }
    std::vector<bool> kept(entries.size(), false);
    for (int i = overall.entry; i >= 0; i = previous[static_cast<size_t>(i)])
        kept[static_cast<size_t>(i)] = true;
    return kept;
}

}  // namespace store
