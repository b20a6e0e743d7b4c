// Internal to platform/store: the save of a child context into its parent.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <vector>

namespace store {

// Copies a child context's changes into its parent, which then holds them as its own unsaved changes:
// inserted objects become inserted copies in the parent, changed values are pushed per slot (values the
// parent changed since the child read them are resolved by the child's merge policy), deletions delete
// the parent's objects. Then the child matches its parent and is unchanged, the observers hear of the
// save, and siblings that merge get snapshots. Either all changes are copied or none. Callers hold the
// child's lock; the parent is locked during the copy (child towards parent, the lock order).
class ParentSave {
public:
    explicit ParentSave(ManagedObjectContext::Private &context) : d(context) {}

    Result<void> save();

private:
    ManagedObjectContext::Private &d;
};

}  // namespace store
