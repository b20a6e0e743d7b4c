// Internal to platform/store: how permanent IDs replace temporary ones in a context chain.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <QHash>

#include <functional>

namespace store {

// Gives objects their permanent IDs and applies temporary → permanent pairs to a context. The protocol
// and its invariants are at the top of IDHandOver.cpp. Callers hold the context's lock.
class IDHandOver {
public:
    explicit IDHandOver(ManagedObjectContext::Private &context) : d(context) {}

    // Allocates primary keys now for the given inserted objects of the context and hands the pairs to
    // the context and its ancestors.
    Result<void> obtainPermanentIDs(const QList<std::shared_ptr<ManagedObject>> &objects);
    // Rekeys the registrations and replaces the IDs in values. With allRegistered, every registered
    // object is remapped, else only the changed ones.
    void apply(const QHash<ObjectID, ObjectID> &pairs, bool allRegistered);
    // Replaces temporary IDs held in to-one values and loaded to-many sets by what permanentFor gives
    // (an invalid ID leaves one unchanged); registrations are not touched.
    void remapValues(const std::function<ObjectID(const ObjectID &)> &permanentFor, bool allRegistered);

private:
    ManagedObjectContext::Private &d;
};

}  // namespace store
