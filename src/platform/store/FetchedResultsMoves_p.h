// Internal to platform/store: which objects of a fetched-results batch are reported as moves.
#pragma once

#include <vector>

namespace store {

// One surviving or new object of a batch, in the new order of the results.
struct ReorderedEntry {
    int oldPosition = -1;      // its index before the batch; -1 for an object new to the results
    bool prefersToStay = true; // false for an object whose sort values changed: it is the one to move
};

// Which entries keep their place, so that a delegate replaying the batch literally (deletes and the
// sources of moves at their old indexes, then inserts and the targets of moves at their new ones) ends
// with the new order: the largest set of old entries whose relative order is unchanged, among sets of
// that size the one keeping the most entries that prefer to stay. Every other old entry must be
// reported as a move, even when its index is the same before and after. New entries are never kept.
// O(n log n) in the number of entries.
std::vector<bool> entriesKeepingTheirPlace(const std::vector<ReorderedEntry> &entries);

}  // namespace store
