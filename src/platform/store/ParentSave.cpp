#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/ParentSave_p.h"

#include "platform/store/ChangeAuthorship_p.h"
#include "platform/store/Model.h"
#include "platform/store/ObjectGraph_p.h"
#include "platform/store/ParentReadAhead_p.h"
#include "platform/store/Placement_p.h"
#include "platform/store/SaveChanges.h"
#include "platform/store/SaveValidation_p.h"
#include "platform/store/StoredValueWrites_p.h"

#include <algorithm>

namespace store {

using State = ManagedObject::State;
using Private = ManagedObjectContext::Private;

namespace {

StoreError conflictError(const ManagedObject *object)
{
    return makeError(StoreError::Code::MergeConflict,
                     QStringLiteral("%1 was changed elsewhere since it was read").arg(object->objectID().toString()));
}

// What the save does to one updated object of the child.
struct UpdatePlan {
    ManagedObject *object;
    std::shared_ptr<ManagedObject> target;  // the parent's object
    std::vector<bool> push;                 // per value slot: the child's value goes to the parent
    QStringList changedKeys;                // the child's, taken before its committed values may move
};

// The values with every to-one ID as the parent knows it (its aliases resolved).
SlotValues aliasedFor(const Private &parent, SlotValues values, const EntityDescription *entity)
{
    for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
        const ObjectID id = values.objectID(relationship->slot);
        if (id.isValid()) {
            const ObjectID resolved = parent.objects.resolveAlias(id);
            if (resolved != id)
                values.setObjectID(relationship->slot, resolved);
        }
    }
    return values;
}

}  // namespace

Result<void> ParentSave::save()
{
    {
        Placement placement(d);
        if (auto valid = validateForSave(d, placement); !valid)
            return valid;
    }
    Private &parent = *d.parentContext();
    std::unique_lock parentLock(parent.mutex);
    // Parent first: an inbox never holds pairs its parent's inbox has not been given (IDHandOver.cpp (5)).
    parent.takeHandedOverIDs();
    d.takeHandedOverIDs();
    // Writes the parent queued for rows of an entity this save changes become the parent's changes of
    // the objects first, so that the save merges over them as over any change of the parent's.
    if (!parent.storedWrites.empty()) {
        const Model &model = *PersistentStoreCoordinator::Private::of(*d.coordinator).model;
        QStringList entities;
        for (const StoredValueWrites &writes : parent.storedWrites) {
            const EntityDescription *entity = model.entity(writes.entityName);
            if (entity && d.changes.pendingCount(entity) > 0 && !entities.contains(writes.entityName))
                entities << writes.entityName;
        }
        for (const QString &name : entities)
            absorbStoredWrites(parent, model.entity(name));
    }
    const MergePolicy policy = d.mergePolicy;
    // Whether the parent's value of a slot is still the one this context read. IDs compare as the parent
    // knows them: a pair applied on one side only is no change (IDHandOver.cpp (7)).
    auto parentKept = [&parent](const SlotValues &parentValues, const SlotValues &committed, int slot) {
        if (parentValues.slotEquals(slot, committed))
            return true;
        if (parentValues.kind(slot) != SlotKind::ObjectId)
            return false;
        return parent.objects.resolveAlias(parentValues.objectID(slot))
               == parent.objects.resolveAlias(committed.objectID(slot));
    };

    // The parent's objects of the rows this save changes, read together rather than one query each
    // (and held until the save is done).
    ParentReadAhead readAhead(d, parent);
    const std::vector<std::shared_ptr<ManagedObject>> readAheadObjects = readAhead.read();

    // Conflicts: the parent's values differ from those this context read.
    std::vector<UpdatePlan> plans;
    plans.reserve(d.changes.updated().size());
    for (const auto &object : d.changes.updated()) {
        const auto &state = internals(object);
        UpdatePlan plan{object.get(), parent.objectWithID(parent.objects.resolveAlias(state.id)), {}, {}};
        const size_t slotCount = state.values.size();
        plan.push.assign(slotCount, false);
        if (!plan.target) {
            if (policy == MergePolicy::Error)
                return conflictError(object.get());
            plans.push_back(std::move(plan));
            continue;
        }
        parent.loadUnloadedSlots(plan.target.get());  // compared whole
        const SlotValues &parentValues = internals(plan.target).values;
        const ManagedObject::ChangeRecord *change = state.change();
        // Only the error policy looks at every slot, and only the store-trumps policy at whether the
        // parent changed a slot itself: the other policies push each changed slot as it is.
        if (change && policy == MergePolicy::Error) {
            for (size_t slot = 0; slot < slotCount; ++slot) {
                if (!parentKept(parentValues, change->committed, static_cast<int>(slot)))
                    return conflictError(object.get());
            }
        }
        for (size_t slot = 0; slot < slotCount; ++slot) {
            if (!change || !change->changedSlots[slot])
                continue;
            plan.push[slot] = policy != MergePolicy::PropertyStoreTrump
                              || parentKept(parentValues, change->committed, static_cast<int>(slot));
        }
        plans.push_back(std::move(plan));
    }

    // Each change keeps its author in the parent: the one it had here, this context's own unless a
    // child's save brought it in. Given to the parent's objects once everything is copied (setting
    // values there makes a change the parent's own).
    const bool oneAuthor = d.changes.authors().isEmpty();
    AuthorTally childAuthors(d.transactionAuthor, oneAuthor);
    AuthorTally parentAuthors(d.transactionAuthor, oneAuthor);
    std::vector<std::pair<const ManagedObject *, const QString *>> targetAuthors;
    targetAuthors.reserve(d.changes.inserted().size() + plans.size() + d.changes.deleted().size());
    // The targets stay alive to the end of the save (plans and parentChange hold them).
    auto authored = [&](const ManagedObject *object, const ManagedObject *target) {
        const QString &author = d.changes.authorOf(object, d.transactionAuthor);
        if (target)
            targetAuthors.emplace_back(target, &author);
        if (!oneAuthor) {
            childAuthors.add(internals(object).id, author);
            if (target)
                parentAuthors.add(internals(target).id, author);
        }
    };

    // Into the parent.
    ObjectGraph parentGraph(parent);
    ObjectsDidChangeNotification parentChange;
    parentChange.context = &parent.q;
    for (const auto &object : d.changes.inserted()) {
        const auto &state = internals(object);
        std::shared_ptr<ManagedObject> copy = state.entity()->instantiate();
        auto &copyState = internals(copy);
        copyState.id = parent.objects.resolveAlias(state.id);
        copyState.values = aliasedFor(parent, state.values, state.entity());
        copyState.setAssignedStore(state.assignedStore());
        parent.registerObject(copy);
        parent.changes.setState(copy.get(), State::Inserted);
        authored(object.get(), copy.get());
        parentChange.insertedObjects.append(copy);
    }
    parentChange.changedKeys.reserve(qsizetype(plans.size()));
    for (UpdatePlan &plan : plans) {
        plan.changedKeys = plan.object->changedKeys();
        ManagedObject *target = plan.target.get();
        authored(plan.object, target);
        if (!target)
            continue;
        const auto &state = internals(plan.object);
        const int slotCount = static_cast<int>(state.values.size());
        // A to-one ID as the parent knows it, where that differs from the child's (else invalid).
        auto aliased = [&](int slot) {
            if (state.values.kind(slot) != SlotKind::ObjectId || state.values.isNil(slot))
                return ObjectID();
            const ObjectID resolved = parent.objects.resolveAlias(state.values.objectID(slot));
            return resolved != state.values.objectID(slot) ? resolved : ObjectID();
        };
        const ManagedObject::ChangeRecord *change = state.change();
        bool changes = change && std::find(change->changedToMany.begin(), change->changedToMany.end(), true)
                                     != change->changedToMany.end();
        for (int slot = 0; slot < slotCount && !changes; ++slot) {
            if (!plan.push[slot])
                continue;
            const ObjectID id = aliased(slot);
            const SlotValues &parentValues = internals(target).values;
            changes = id.isValid() ? parentValues.objectID(slot) != id : !parentValues.slotEquals(slot, state.values);
        }
        // A parent's object that took the child's values keeps the child's committed ones, uncopied.
        if (changes) {
            if (auto committed = readAhead.takeCommitted(plan.object, target))
                parent.changes.willChange(target, std::move(*committed));
        }
        for (int slot = 0; slot < slotCount; ++slot) {
            if (!plan.push[slot])
                continue;
            if (const ObjectID id = aliased(slot); id.isValid())
                parentGraph.setSlot(target, slot, QVariant::fromValue(id));
            else
                parentGraph.copySlot(target, slot, state.values);
        }
        if (change) {
            for (size_t slot = 0; slot < change->changedToMany.size(); ++slot) {
                if (change->changedToMany[slot]) {
                    parent.changes.markToManyChanged(target, static_cast<int>(slot));
                    if (auto *toMany = internals(target).toMany())
                        (*toMany)[slot].loaded = false;
                }
            }
        }
        parentChange.updatedObjects.append(plan.target);
        parentChange.changedKeys.insert(internals(target).id, plan.changedKeys);
    }
    for (const auto &object : d.changes.deleted()) {
        auto target = parent.objectWithID(parent.objects.resolveAlias(internals(object).id));
        if (!target) {
            authored(object.get(), nullptr);
            continue;
        }
        auto &targetState = internals(target);
        authored(object.get(), target.get());
        if (targetState.state == State::Inserted) {
            parent.changes.setState(target.get(), State::Unchanged);
            targetState.deletedAndGone = true;
            parent.objects.detach(target.get());
        } else if (auto committed = readAhead.takeCommitted(object.get(), target.get())) {
            parent.changes.willChange(target.get(), std::move(*committed));
            parent.changes.setState(target.get(), State::Deleted);
        } else {
            parent.changes.willChange(target.get());
            parent.changes.setState(target.get(), State::Deleted);
        }
        parentChange.deletedObjects.append(target);
    }
    for (const auto &[target, author] : targetAuthors)
        parent.changes.setAuthor(target, *author, parent.transactionAuthor);
    parentChange.authors = parentAuthors.result();

    // Siblings that merge get the parent's new values.
    auto changes = std::make_shared<SaveChanges>();
    changes->model = PersistentStoreCoordinator::Private::of(*d.coordinator).model;
    const bool snapshots = d.wantsChangeSnapshots();
    if (snapshots) {
        for (const auto &copy : parentChange.insertedObjects) {
            const auto &state = internals(copy);
            changes->inserted.push_back({state.id, RowValues{state.values, state.version}, state.assignedStore(), {}});
        }
        for (const auto &target : parentChange.updatedObjects) {
            const auto &state = internals(target);
            changes->updated.push_back(
                {state.id, RowValues{state.values, state.version}, nullptr, parentChange.changedKeys.value(state.id)});
        }
        for (const auto &target : parentChange.deletedObjects)
            changes->deleted.push_back(internals(target).id);
        changes->authors = parentChange.authors;
    }

    // This context now matches its parent.
    ContextDidSaveNotification notification;
    notification.context = &d.q;
    notification.authors = childAuthors.result();
    targetAuthors.clear();  // its authors point into this context's list, which goes now
    ChangeTracker::Taken taken = d.changes.takeAll();
    for (const auto &object : taken.inserted)
        resetTracking(object.get());
    notification.changedKeys.reserve(qsizetype(plans.size()));
    for (const UpdatePlan &plan : plans) {
        ManagedObject *object = plan.object;
        auto &state = internals(object);
        notification.changedKeys.insert(state.id, plan.changedKeys);
        if (plan.target) {
            // Most slots already hold the parent's value (nil mostly): only those that differ are copied.
            const SlotValues &targetValues = internals(plan.target).values;
            for (size_t slot = 0; slot < state.values.size(); ++slot) {
                if (!plan.push[slot] && !state.values.slotEquals(static_cast<int>(slot), targetValues))
                    state.values.copySlot(static_cast<int>(slot), targetValues);
            }
            state.version = internals(plan.target).version;
        }
        // The values are the parent's unsaved ones now.
        state.committedIsStoredRow = false;
        resetTracking(object);
        state.dropChange();
    }
    for (const auto &object : taken.deleted) {
        auto &state = internals(object);
        resetTracking(object.get());
        state.dropChange();
        state.deletedAndGone = true;
        d.objects.detach(object.get());
    }
    notification.insertedObjects = QList<std::shared_ptr<ManagedObject>>(taken.inserted.begin(), taken.inserted.end());
    notification.updatedObjects = QList<std::shared_ptr<ManagedObject>>(taken.updated.begin(), taken.updated.end());
    notification.deletedObjects = QList<std::shared_ptr<ManagedObject>>(taken.deleted.begin(), taken.deleted.end());
    // Values for rows go on up with the parent's next save, after the changes saved before them.
    for (StoredValueWrites &writes : d.storedWrites)
        parent.storedWrites.push_back(std::move(writes));
    d.storedWrites.clear();
    parentLock.unlock();

    d.finishSave(notification);
    auto parentShared = d.parent;
    parentShared->perform([parentShared, parentChange] { Private::of(*parentShared).postObjectsDidChange(parentChange); });
    if (snapshots)
        parent.notifyChildren(changes, &d.q);
    return {};
}

}  // namespace store
