/*
 * Checks a context's pending changes in two passes and stops at the first problem. The first
 * places each inserted and updated object and compares its store with that of each to-one
 * destination; the second looks for deletions that a deny rule forbids. Both only read the
 * context, though the Placement passed in remembers the destinations it is asked about.
 */
#include "platform/store/SaveValidation_p.h"

#include "platform/store/Model.h"
#include "platform/store/ObjectGraph_p.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Placement_p.h"

namespace store {

using State = ManagedObject::State;

Result<void> validateForSave(ManagedObjectContext::Private &d, Placement &placement,
                             std::vector<PersistentStore *> *insertedStores)
{
    auto describe = [](const ManagedObject *object, const RelationshipDescription *relationship) {
        return QStringLiteral("%1.%2").arg(object->entity()->name(), relationship->name);
    };
    // Objects saved together mostly share their parent: remember the last destination checked.
    ObjectID lastDestinationID;
    // Used only for temporary IDs, and always set together with lastDestinationID so that the pair
    // stays matched.
    PersistentStore *lastDestinationStore = nullptr;
    for (const ChangeTracker::Objects *list : {&d.changes.inserted(), &d.changes.updated()}) {
        for (const auto &object : *list) {
            const auto &state = internals(object);
            // Each object is placed once here; only those reached as a destination are remembered.
            PersistentStore *store = placement.storeFor(object.get(), false);
            if (!store)
                return makeError(StoreError::Code::InvalidStoreAssignment,
                                 QStringLiteral("No store holds entity \"%1\"").arg(state.entity()->name()));
            // Pushed once per inserted object, in list order, so index i here is index i there.
            // After an error the vector may be only partly filled.
            if (insertedStores && list == &d.changes.inserted())
                insertedStores->push_back(store);
            for (const RelationshipDescription *relationship : state.entity()->toOneRelationships()) {
                const ObjectID destinationID = state.values.objectID(relationship->slot);
                // An unset to-one relationship is allowed and has nothing to compare.
                if (!destinationID.isValid())
                    continue;
                PersistentStore *destinationStore = nullptr;
                if (!destinationID.isTemporaryID()) {
                    destinationStore = destinationID.persistentStore();
                } else if (destinationID == lastDestinationID) {
                    destinationStore = lastDestinationStore;
                } else if (auto destination = d.objectWithID(destinationID)) {
                    // Remembered by the placement, unlike the object's own answer above, because
                    // other objects may lead to the same destination.
                    destinationStore = placement.storeFor(destination.get());
                    lastDestinationID = destinationID;
                    lastDestinationStore = destinationStore;
                } else {
                    return makeError(StoreError::Code::ObjectNotFound,
                                     QStringLiteral("%1 refers to an object that no longer exists")
                                         .arg(describe(object.get(), relationship)));
                }
                // An unassigned object takes the store of its first suitable parent. If that is in
                // store A and a second relationship leads into store B, the object is placed in A
                // and the second relationship fails here. A destination that no store can hold
                // gives null, which also differs from store.
                if (destinationStore != store)
                    return makeError(StoreError::Code::CrossStoreRelationship,
                                     QStringLiteral("%1 would relate objects of the stores \"%2\" and \"%3\"")
                                         .arg(describe(object.get(), relationship), store->configurationName(),
                                              destinationStore ? destinationStore->configurationName() : QString()));
            }
        }
    }
    ObjectGraph graph(d);
    for (const auto &object : d.changes.deleted()) {
        const auto &state = internals(object);
        for (const RelationshipDescription &each : state.entity()->relationships()) {
            const RelationshipDescription *relationship = &each;
            // Only deny rules can refuse a save here; relationships with other delete rules are
            // passed over.
            if (relationship->deleteRule != DeleteRule::Deny)
                continue;
            bool blocked = false;
            if (relationship->isToMany) {
                for (const ObjectID &member : graph.toManyIDs(object.get(), relationship)) {
                    auto related = d.objects.object(d.objects.resolveAlias(member));
                    // A member blocks unless it is known here to be deleted too. With three
                    // members, two of them deleted in the same save, the third still blocks; a
                    // member with no object in d.objects counts as remaining.
                    if (!related || internals(related).state != State::Deleted)
                        blocked = true;
                }
            } else if (const ObjectID relatedID = state.values.objectID(relationship->slot); relatedID.isValid()) {
                auto related = d.objectWithID(relatedID);
                // Here, unlike for a to-many member, a related object that cannot be obtained does
                // not block the deletion.
                blocked = related && internals(related).state != State::Deleted;
            }
            if (blocked)
                return makeError(StoreError::Code::DeleteDenied,
                                 QStringLiteral("%1 cannot be deleted while %2 holds objects")
                                     .arg(state.id.toString(), describe(object.get(), relationship)));
        }
    }
    return {};
}

}  // namespace store
