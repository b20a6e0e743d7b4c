// Merging saves into other contexts.
//
// A save reaches the contexts that hear of it as a SaveChanges snapshot: a child save goes to the
// parent's other children, a root save to the other root contexts. Each receiver merges it on its own
// queue.
//
// Invariants:
//   (1) A snapshot is taken on the saving thread while the saving context (and, for a child save, its
//       parent) is locked; receivers read only the snapshot, never the saver's objects.
//   (2) A merge runs on the receiver's queue under the receiver's lock alone; it locks no other context.
//   (3) Only receivers that merge automatically hear of a save (the permanent IDs of root saves reach
//       every context of the chain by the ID hand-over, IDHandOver.cpp).
//   (4) A merge first applies the permanent IDs handed over to the receiver, so entries naming
//       permanent IDs find objects the receiver held under temporary IDs.
//   (5) A merge never overwrites what the receiver changed itself: inserted objects keep every value,
//       updated objects their changed slots. Their committed values and version become the snapshot's,
//       so the receiver's next save compares against what the saver wrote.
//   (6) A snapshot older than the receiver's row (its version below the receiver's) is not merged: merges
//       arrive late, and the receiver's own save since then already holds the stored row, newer values
//       of every slot included. Row versions only grow, so an older one never holds anything newer.
//   (7) Deleted objects leave the receiver (detached, still readable) and are reported as deleted.
//   (8) References to other contexts are taken under the links lock and dropped outside it, and outside
//       every context lock (releaseOutsideContextLocks): dropping the last one destroys a context, which
//       takes its own lock and its parent's links lock.
//   (9) A receiver holding the last reference to a snapshot is its only reader from then on (no one can
//       take a new reference from it): it moves the rows of the objects it materializes out of the
//       snapshot instead of copying them. A row is moved only after its last read.
//  (10) Objects a receiver does not hold are materialized only to be reported in its objects-did-change
//       notification (they leave it again once that is done): a receiver no one observes for it skips
//       them. Their inverse sets are unloaded all the same.
//  (11) The notification names the author of each change as the snapshot does (the transaction author
//       of the context where the change was made, carried through every save up the chain): a receiver
//       tells who made a change from the change itself, never from what else is saving at the time.
#include "platform/store/ParentMerge_p.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/store/IDHandOver_p.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/SaveChanges.h"
#include "platform/store/StoredValueWrites_p.h"

namespace store {

using State = ManagedObject::State;
using Private = ManagedObjectContext::Private;

void ParentMerge::merge(const SaveChanges &changes, bool sole)
{
    // (9) The snapshot was made mutable (make_shared<SaveChanges>) and is shared as const only so that
    // receivers that share it cannot change it.
    auto takeRow = [sole](const SaveChanges::Entry &entry) {
        return sole ? std::move(const_cast<SaveChanges::Entry &>(entry).row) : RowValues(entry.row);
    };
    const bool reportsUnheld = d.observers.hasObjectsDidChangeObservers();  // (10)
    d.takeHandedOverIDs();  // (4)

    ObjectsDidChangeNotification notification;
    notification.context = &d.q;
    notification.authors = changes.authors;  // (11)
    auto unloadInverseSets = [this](const EntityDescription *entity, const SlotValues &values) {
        for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
            if (!relationship->inverse || !relationship->inverse->isToMany || values.isNil(relationship->slot))
                continue;
            const ObjectTable::Registration *registration = d.objects.find(values.objectID(relationship->slot));
            if (auto *toMany = registration ? internals(registration->object).toMany() : nullptr)
                (*toMany)[relationship->inverse->slot].loaded = false;
        }
    };

    for (const SaveChanges::Entry &entry : changes.inserted) {
        std::shared_ptr<ManagedObject> object = d.objects.object(entry.id);
        unloadInverseSets(entry.id.entity(), entry.row.values);
        if (!object && !reportsUnheld)
            continue;  // (10)
        if (!object)
            object = d.materialize(entry.id, takeRow(entry), entry.assignedStore);
        notification.insertedObjects.append(object);
    }
    for (const SaveChanges::Entry &entry : changes.updated) {
        std::shared_ptr<ManagedObject> object = d.objects.object(entry.id);
        QVariantMap oldValues;
        if (!object) {
            unloadInverseSets(entry.id.entity(), entry.row.values);
            if (!reportsUnheld)
                continue;  // (10)
            object = d.materialize(entry.id, takeRow(entry), entry.assignedStore);
        } else {
            auto &state = internals(object);
            if (entry.row.version < state.version)
                continue;  // (6)
            const EntityDescription *entity = state.entity();
            unloadInverseSets(entity, state.values);
            for (const QString &key : entry.changedKeys) {
                if (const AttributeDescription *attribute = entity->attribute(key)) {
                    if (state.unloadedSlots.contains(attribute->slot))
                        d.loadUnloadedSlots(object.get());  // the old value was never read
                    oldValues.insert(key, state.values[attribute->slot]);
                } else if (const RelationshipDescription *relationship = entity->relationship(key)) {
                    if (!relationship->isToMany)
                        oldValues.insert(key, state.values[relationship->slot]);
                    else if (auto *toMany = state.toMany())
                        (*toMany)[relationship->slot].loaded = false;
                }
            }
            // (5)
            for (size_t slot = 0; slot < entry.row.values.size(); ++slot) {
                const bool locallyChanged = state.state == State::Inserted
                                            || (state.change() && state.change()->changedSlots[slot]);
                if (!locallyChanged) {
                    state.values.copySlot(static_cast<int>(slot), entry.row.values);
                    state.unloadedSlots.remove(int(slot));
                }
            }
            if (state.change())
                state.change()->committed = entry.row.values;
            state.version = entry.row.version;
            // An unchanged object now holds the snapshot's values; a changed one commits them.
            state.committedIsStoredRow = entry.row.isStoredRow && state.state != State::Inserted;
            unloadInverseSets(entry.id.entity(), entry.row.values);
        }
        notification.updatedObjects.append(object);
        notification.changedKeys.insert(entry.id, entry.changedKeys);
        notification.oldValues.insert(entry.id, oldValues);
    }
    for (const ObjectID &id : changes.deleted) {
        std::shared_ptr<ManagedObject> object = d.objects.object(id);
        if (!object)
            continue;
        auto &state = internals(object);
        unloadInverseSets(state.entity(), state.values);
        // (7)
        d.changes.setState(object.get(), State::Unchanged);
        state.dropChange();
        state.deletedAndGone = true;
        d.objects.detach(object.get());
        notification.deletedObjects.append(object);
    }
    // Rows written without objects: only the objects this context holds take the new values.
    applyWrittenRows(d, changes.written, notification);
    if (!notification.insertedObjects.isEmpty() || !notification.updatedObjects.isEmpty()
        || !notification.deletedObjects.isEmpty())
        d.postObjectsDidChange(notification);
}

// ---- Who hears of a save ----

void Private::scheduleMergeFromParent(const std::shared_ptr<const SaveChanges> &changes)
{
    if (automaticallyMerges())  // (3)
        scheduleMerge(changes);
}

void Private::scheduleMerge(const std::shared_ptr<const SaveChanges> &changes)
{
    // (2), (9): the saver and the other receivers may still hold the snapshot; use_count() cannot rise
    // from 1 here, since only holders hand it on.
    performWhileAlive([changes](Private &self) { ParentMerge(self).merge(*changes, changes.use_count() == 1); });
}

void Private::notifyChildren(const std::shared_ptr<const SaveChanges> &changes, const ManagedObjectContext *except)
{
    std::vector<std::shared_ptr<ManagedObjectContext>> alive;
    {
        std::lock_guard lock(linksMutex);
        if (children.empty())
            return;
        for (const auto &weak : children) {
            if (auto child = weak.lock())
                alive.push_back(std::move(child));
        }
    }
    for (auto &child : alive) {
        if (child.get() != except)
            child->d->scheduleMergeFromParent(changes);
        releaseOutsideContextLocks(std::move(child));  // (8)
    }
}

bool Private::wantsChangeSnapshots() const
{
    if (!parent)
        return PersistentStoreCoordinator::Private::of(*coordinator).hasMergingRootContexts(&q);
    std::vector<std::shared_ptr<ManagedObjectContext>> siblings;
    {
        std::lock_guard lock(parentContext()->linksMutex);
        for (const auto &weak : parentContext()->children) {
            if (auto sibling = weak.lock())
                siblings.push_back(std::move(sibling));
        }
    }
    bool merging = false;
    for (auto &sibling : siblings) {
        merging = merging || (sibling.get() != &q && sibling->d->automaticallyMerges());
        releaseOutsideContextLocks(std::move(sibling));  // (8)
    }
    return merging;
}

}  // namespace store
