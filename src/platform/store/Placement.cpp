/*
 * Chooses a store by trying the direct answers first: the store named by a permanent ID, an
 * assigned store, then an answer remembered in m_placed. Failing those, it follows to-one
 * relationships recursively and ends at the coordinator's default store.
 */
#include "platform/store/Placement_p.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace store {

PersistentStore *Placement::storeFor(ManagedObject *object, int depth, bool remember)
{
    const auto &state = internals(object);
    if (!state.id.isTemporaryID())
        return state.id.persistentStore();
    if (PersistentStore *assigned = state.assignedStore())
        return assigned;
    // A miss is told by constEnd, not by null, because a null store is remembered too.
    if (const auto it = m_placed.constFind(object); it != m_placed.constEnd())
        return *it;
    PersistentStore *store = nullptr;
    // An unassigned object goes where its parent (the first related object with a store) goes.
    if (depth < 64) {
        for (const RelationshipDescription *relationship : state.entity()->toOneRelationships()) {
            const ObjectID destinationID = state.values.objectID(relationship->slot);
            if (!destinationID.isValid())
                continue;
            PersistentStore *candidate = nullptr;
            if (!destinationID.isTemporaryID()) {
                candidate = destinationID.persistentStore();
            } else if (auto destination = d.objectWithID(destinationID)) {
                // Unsaved objects that refer to each other in a ring can recurse until depth 64,
                // where the default store ends the search.
                candidate = storeFor(destination.get(), depth + 1, true);
            }
            // A parent's store that lacks this entity is passed over for the next relationship.
            if (candidate && candidate->holdsEntity(state.entity())) {
                store = candidate;
                break;
            }
        }
    }
    if (!store)
        store = d.coordinator->defaultStore(state.entity());
    if (remember)
        m_placed.insert(object, store);
    return store;
}

}  // namespace store
