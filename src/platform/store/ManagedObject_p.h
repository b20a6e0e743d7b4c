// Internal to platform/store: how the context side reaches an object's bookkeeping. Not for other libraries.
#pragma once

#include "platform/store/ContextAnchor_p.h"
#include "platform/store/ManagedObject.h"

#include <memory>
#include <utility>

namespace store {

// The one maker of ManagedObject::InternalKey.
struct ObjectInternalsAccess {
    static ManagedObject::Internals &of(ManagedObject &object) { return object.internals(ManagedObject::InternalKey()); }
    static const ManagedObject::Internals &of(const ManagedObject &object)
    {
        return object.internals(ManagedObject::InternalKey());
    }
};

// Gives null for an object that holds no anchor, so callers must handle an object outside any
// context.
inline ManagedObjectContext *ManagedObject::Internals::context() const
{
    return anchor ? anchor->context() : nullptr;
}

// Clears the field before releasing, so the object no longer points at the anchor once its hold is
// given up. A second call finds null and releases nothing.
inline void ManagedObject::Internals::leaveContext()
{
    if (ContextAnchor *left = std::exchange(anchor, nullptr))
        left->release();
}

inline void ManagedObject::Internals::enterContext(ContextAnchor &newAnchor)
{
    // Entering the same context again must not retain twice, because leaveContext releases only
    // once.
    if (anchor == &newAnchor)
        return;
    Q_ASSERT(!anchor);
    // Where asserts are compiled out, this still gives back a hold on another anchor.
    leaveContext();
    newAnchor.retain();
    anchor = &newAnchor;
}

// The pointer is dereferenced unchecked, so it must not be null.
inline ManagedObject::Internals &internals(ManagedObject *object)
{
    return ObjectInternalsAccess::of(*object);
}
inline const ManagedObject::Internals &internals(const ManagedObject *object)
{
    return ObjectInternalsAccess::of(*object);
}
inline ManagedObject::Internals &internals(const std::shared_ptr<ManagedObject> &object)
{
    return ObjectInternalsAccess::of(*object);
}

}  // namespace store
