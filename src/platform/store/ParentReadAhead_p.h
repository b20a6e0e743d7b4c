// Internal to platform/store: the parent's objects of the rows a child's save changes.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace store {

// Before a child saves into its parent, registers in the parent the objects of the rows the child updated
// or deleted that the parent does not hold yet, together rather than one query each. Only a root parent
// reads ahead (a child's rows may be an ancestor's values); without it the save reads them one by one and
// gets the same objects.
//
// A row whose version in the store is still the one the child read, and whose values the child read from
// the store itself (ManagedObject::Internals::committedIsStoredRow), is the child's committed values:
// the parent takes those (transient attributes at their defaults, as a row read gives them) and asks the
// store only for the version. Every other row is read whole. The parent then holds what a read would
// have given it, so the save decides conflicts exactly as after a read.
//
// Callers hold both contexts' locks and have applied the permanent IDs handed over to both. The parent
// holds the objects weakly: the caller keeps the returned ones until the save is done.
class ParentReadAhead {
public:
    ParentReadAhead(ManagedObjectContext::Private &child, ManagedObjectContext::Private &parent)
        : m_child(child), m_parent(parent)
    {
    }

    std::vector<std::shared_ptr<ManagedObject>> read();

    // For a child's object whose values `parentObject` took while that is still unchanged: the child's
    // committed values, moved out, as the parent's object holds them (its committed values to be, with
    // no copy). The child's committed values are empty afterwards; call it only once they are no longer
    // compared. Nothing for any other object.
    std::optional<SlotValues> takeCommitted(ManagedObject *childObject, const ManagedObject *parentObject);

private:
    ManagedObjectContext::Private &m_child;
    ManagedObjectContext::Private &m_parent;
    // The child's objects whose values the parent took, and the parent's objects holding them.
    std::unordered_map<const ManagedObject *, const ManagedObject *> m_handedOver;
};

}  // namespace store
