// Internal to platform/store: which store an unsaved object goes to.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <QHash>

namespace store {

class PersistentStore;

// The placement rule for the objects of one context: a saved object stays in its store; an inserted
// object goes to the store it was assigned, else to the store of the first related object that has one
// (its parent, placed by the same rule), else to the first store holding its entity. Answers are
// remembered for the life of the Placement (one save or one fetch). Callers hold the context's lock.
class Placement {
public:
    explicit Placement(ManagedObjectContext::Private &context) : d(context) {}

    // Null only when no store holds the entity. With remember false the object's own answer is not
    // kept (for objects placed once that are unlikely to be anyone's parent).
    PersistentStore *storeFor(ManagedObject *object, bool remember = true) { return storeFor(object, 0, remember); }

private:
    PersistentStore *storeFor(ManagedObject *object, int depth, bool remember);

    ManagedObjectContext::Private &d;
    QHash<ManagedObject *, PersistentStore *> m_placed;
};

}  // namespace store
