// Internal to platform/store: merging another context's save into a context.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

namespace store {

struct SaveChanges;

// Merges a save of the parent (or, for a root, of another root) into a context on its own queue: takes
// the permanent IDs, then the new values of objects it holds, keeping its own unsaved changes, and
// reports what changed. The protocol and its invariants are at the top of ParentMerge.cpp. Callers hold
// the context's lock.
class ParentMerge {
public:
    explicit ParentMerge(ManagedObjectContext::Private &context) : d(context) {}

    // `sole` says that no one else holds the snapshot any more: rows of objects this context does not
    // hold are then moved out of it rather than copied (see (9) in ParentMerge.cpp).
    void merge(const SaveChanges &changes, bool sole = false);

private:
    ManagedObjectContext::Private &d;
};

}  // namespace store
