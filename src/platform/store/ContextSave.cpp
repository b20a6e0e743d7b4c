/*
 * Moves a context's pending inserts, updates and deletes one level up: into the stores when it has
 * no parent, otherwise into the parent as pending changes there. Both ways validate first and
 * settle conflicts by the merge policy, and an error returns before the pending lists are touched.
 * After success the objects are marked unchanged, the lists are emptied and the observers are
 * called. Other contexts then get the changes to merge on their own queues. The context's lock is
 * held throughout, so values and pending lists cannot change under the save.
 */
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveChanges.h"

#include <QDebug>

namespace store {

using State = ManagedObject::State;

namespace {

StoreError conflictError(const ManagedObject *object)
{
    return makeError(StoreError::Code::MergeConflict,
                     QStringLiteral("%1 was changed elsewhere since it was read").arg(object->objectID().toString()));
}

// Attributes take the first slots and relationships those after them, so with three attributes
// slot 3 is a relationship and counts as stored. Indexing by slot relies on an attribute's
// position in the list being its slot.
bool slotIsStored(const EntityDescription *entity, int slot)
{
    const auto &attributes = entity->attributes();
    return slot >= static_cast<int>(attributes.size()) || !attributes[slot].isTransient;
}

// Changed keys of an object, from its change record (every property with a value when inserted).
QStringList changedKeysOf(const ManagedObject &object, bool inserted)
{
    return inserted ? object.changedValues().keys() : object.changedKeys();
}

}  // namespace

// With nothing pending this succeeds without calling any observer.
Result<void> ManagedObjectContext::save()
{
    std::lock_guard lock(m_mutex);
    if (m_inserted.empty() && m_updated.empty() && m_deleted.empty())
        return {};
    return m_parent ? saveToParent() : saveToStores();
}

// Checks what can be checked before anything is written: that each object has a store, that to-one
// relationships stay within one store and that no Deny rule is broken. Placements found for
// destinations are kept in the map for reuse. When given, insertedStores receives one store per
// inserted object in the order of m_inserted, which saveToStores relies on when it indexes both
// alike.
Result<void> ManagedObjectContext::validateForSave(QHash<ManagedObject *, PersistentStore *> &placements,
                                                   std::vector<PersistentStore *> *insertedStores)
{
    auto describe = [](const ManagedObject *object, const RelationshipDescription *relationship) {
        return QStringLiteral("%1.%2").arg(object->entity()->name(), relationship->name);
    };
    // Objects saved together mostly share their parent: remember the last destination checked.
    ObjectID lastDestinationID;
    PersistentStore *lastDestinationStore = nullptr;
    for (auto *list : {&m_inserted, &m_updated}) {
        for (const auto &object : *list) {
            // Each object is placed once here; only those reached as a destination are remembered.
            PersistentStore *store = placement(object.get(), placements, 0, false);
            if (!store)
                return makeError(StoreError::Code::InvalidStoreAssignment,
                                 QStringLiteral("No store holds entity \"%1\"").arg(object->m_entity->name()));
            if (insertedStores && list == &m_inserted)
                insertedStores->push_back(store);
            for (const RelationshipDescription *relationship : object->m_entity->toOneRelationships()) {
                const ObjectID destinationID = object->m_values.objectID(relationship->slot);
                if (!destinationID.isValid())
                    continue;
                PersistentStore *destinationStore = nullptr;
                if (!destinationID.isTemporaryID()) {
                    // A permanent ID names its store, so the destination need not be loaded. Only
                    // a temporary one has to be looked up and placed.
                    destinationStore = destinationID.persistentStore();
                } else if (destinationID == lastDestinationID) {
                    destinationStore = lastDestinationStore;
                } else if (auto destination = objectWithID(destinationID)) {
                    destinationStore = placement(destination.get(), placements, 0);
                    lastDestinationID = destinationID;
                    lastDestinationStore = destinationStore;
                } else {
                    return makeError(StoreError::Code::ObjectNotFound,
                                     QStringLiteral("%1 refers to an object that no longer exists")
                                         .arg(describe(object.get(), relationship)));
                }
                // A destination without a store fails this comparison too, and the message then
                // shows an empty name for it.
                if (destinationStore != store)
                    return makeError(StoreError::Code::CrossStoreRelationship,
                                     QStringLiteral("%1 would relate objects of the stores \"%2\" and \"%3\"")
                                         .arg(describe(object.get(), relationship),
                                              store->configurationName(),
                                              destinationStore ? destinationStore->configurationName() : QString()));
            }
        }
    }
    for (const auto &object : m_deleted) {
        for (const RelationshipDescription &each : object->m_entity->relationships()) {
            const RelationshipDescription *relationship = &each;
            if (relationship->deleteRule != DeleteRule::Deny)
                continue;
            // Related objects deleted in the same save do not block. A to-many member that is not
            // registered does, as it cannot have been deleted in this context; a to-one
            // destination that can no longer be found does not.
            bool blocked = false;
            if (relationship->isToMany) {
                for (const ObjectID &member : toManyIDs(object.get(), relationship)) {
                    auto related = objectRegisteredForID(member);
                    if (!related || related->m_state != State::Deleted)
                        blocked = true;
                }
            } else if (const ObjectID relatedID = object->m_values.objectID(relationship->slot); relatedID.isValid()) {
                auto related = objectWithID(relatedID);
                blocked = related && related->m_state != State::Deleted;
            }
            if (blocked)
                return makeError(StoreError::Code::DeleteDenied,
                                 QStringLiteral("%1 cannot be deleted while %2 holds objects")
                                     .arg(object->m_id.toString(), describe(object.get(), relationship)));
        }
    }
    return {};
}

// Tells whether another context will merge the values of this save, so that copying them can be
// skipped otherwise. A root asks the coordinator about other roots; a child asks its siblings.
bool ManagedObjectContext::wantsChangeSnapshots() const
{
    if (!m_parent)
        return m_coordinator->hasMergingRootContexts(this);
    std::vector<std::shared_ptr<ManagedObjectContext>> siblings;
    {
        // The links lock covers only the copying of the list. The strong references keep the
        // siblings alive while they are asked.
        std::lock_guard lock(m_parent->m_linksMutex);
        for (const auto &weak : m_parent->m_children) {
            if (auto sibling = weak.lock())
                siblings.push_back(std::move(sibling));
        }
    }
    // Released outside the lock: dropping the last reference destroys a context.
    for (const auto &sibling : siblings) {
        if (sibling.get() != this && sibling->automaticallyMergesChangesFromParent())
            return true;
    }
    return false;
}

// Writes the pending changes in one coordinator write and touches the objects only once it has
// succeeded. Results of the write, such as new IDs, versions and merged values, wait in local
// vectors indexed like the pending lists, so those lists must keep their order until the results
// are applied.
Result<void> ManagedObjectContext::saveToStores()
{
    // Where each inserted object goes and, once the transaction runs, the ID it takes (by m_inserted index).
    std::vector<PersistentStore *> insertedStores;
    insertedStores.reserve(m_inserted.size());
    QHash<ManagedObject *, PersistentStore *> placements;
    if (auto valid = validateForSave(placements, &insertedStores); !valid)
        return valid;

    QList<PersistentStore *> stores;
    auto touch = [&stores](PersistentStore *store) {
        if (!stores.contains(store))
            stores << store;
    };
    for (PersistentStore *store : insertedStores) {
        // Skips the search for runs of objects in the same store. While the list is empty the
        // index is -1, for which value() gives null, so the first store is added.
        if (store != stores.value(stores.size() - 1))
            touch(store);
    }
    std::vector<ObjectID> insertedIDs(m_inserted.size());
    for (const auto &object : m_updated)
        touch(object->m_id.persistentStore());
    for (const auto &object : m_deleted)
        touch(object->m_id.persistentStore());
    // Stores in the order they were added, so the deciding store is always the same one.
    QList<PersistentStore *> ordered;
    for (PersistentStore *store : m_coordinator->persistentStores()) {
        if (stores.contains(store))
            ordered << store;
    }

    // The permanent ID of an object inserted in this save; consecutive rows mostly share a parent.
    ObjectID lastTemporary;
    ObjectID lastPermanent;
    // Finds the object by its temporary ID and uses its place in m_inserted to pick the new ID. It
    // therefore works only once insertedIDs is filled and before the registry is rekeyed or
    // m_changeIndex is reset. An ID that was not inserted in this save gives an invalid one.
    auto permanentFor = [&](const ObjectID &temporary) -> ObjectID {
        if (temporary == lastTemporary)
            return lastPermanent;
        const Registration *registration = m_registered.find(temporary);
        if (!registration || registration->object->m_state != State::Inserted)
            return ObjectID();
        lastTemporary = temporary;
        lastPermanent = insertedIDs[registration->object->m_changeIndex];
        return lastPermanent;
    };
    // Merged values wait in this list until the write has succeeded, because a later error would
    // leave the objects with values that were not stored.
    struct Resolved {
        ManagedObject *object;
        SlotValues values;
        qint64 version;
    };
    std::vector<Resolved> resolved;
    // Both are indexed like m_updated: the version each object has after the save, and whether its
    // row was found to be gone.
    std::vector<qint64> newVersions(m_updated.size(), 0);
    std::vector<bool> vanished(m_updated.size(), false);
    const MergePolicy policy = m_mergePolicy;

    // Binds the stored attributes and then the keys of the to-one relationships, and returns the
    // next free position. With three attributes, one of them transient, and two relationships,
    // starting at 1 fills 1 to 4 and returns 5. An update then puts the new version at 5, the key
    // at 6 and the expected version at 7.
    auto bindValues = [&](SqliteStatement &statement, int position, const EntityDescription *entity,
                          const SlotValues &values) -> Result<int> {
        for (const auto &attribute : entity->attributes()) {
            if (!attribute.isTransient)
                statement.bindSlot(position++, values, attribute.slot);
        }
        for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
            ObjectID destination = values.objectID(relationship->slot);
            if (!destination.isValid()) {
                statement.bindNull(position++);
                continue;
            }
            if (destination.isTemporaryID()) {
                destination = permanentFor(destination);
                if (!destination.isValid())
                    return makeError(StoreError::Code::ObjectNotFound,
                                     QStringLiteral("%1.%2 refers to an object that is not saved")
                                         .arg(entity->name(), relationship->name));
            }
            // Only the key is bound, not the store; validation has already refused a destination
            // in another store.
            statement.bindInt64(position++, destination.primaryKey());
        }
        return position;
    };
    // The error text and the number of changed rows are read before the reset. The reset happens
    // on failure too, so the statement is ready for the next row.
    auto stepOnce = [](SqliteStatement &statement) -> Result<int> {
        statement.step();
        const bool failed = statement.failed();
        const QString message = statement.errorMessage();
        const int changed = failed ? 0 : statement.changes();
        statement.reset();
        if (failed)
            return makeError(StoreError::Code::SqlFailed, message);
        return changed;
    };

    auto written = m_coordinator->write(ordered, [&]() -> Result<void> {
        // All new IDs are assigned before the first row is written, so inserted objects can refer
        // to each other in any order, in a cycle too. An object that already has a permanent ID
        // keeps it.
        for (size_t i = 0; i < m_inserted.size(); ++i) {
            const ManagedObject *object = m_inserted[i].get();
            PersistentStore *store = insertedStores[i];
            insertedIDs[i] = object->m_id.isTemporaryID()
                                 ? ObjectID::permanent(object->m_entity, store, store->allocatePrimaryKey(object->m_entity))
                                 : object->m_id;
        }
        for (size_t i = 0; i < m_inserted.size(); ++i) {
            const auto &object = m_inserted[i];
            const ObjectID &id = insertedIDs[i];
            SqliteStatement *statement = id.persistentStore()->insertStatement(object->m_entity);
            if (!statement)
                return makeError(StoreError::Code::SqlFailed, id.persistentStore()->lastError());
            statement->bindInt64(1, id.primaryKey());
            auto bound = bindValues(*statement, 2, object->m_entity, object->m_values);
            if (!bound) {
                statement->reset();
                return bound.error();
            }
            if (auto stepped = stepOnce(*statement); !stepped)
                return stepped.error();
        }
        for (size_t i = 0; i < m_updated.size(); ++i) {
            ManagedObject *object = m_updated[i].get();
            const EntityDescription *entity = object->m_entity;
            // An object without a change record is written in full. One whose changes are only in
            // transient attributes or to-many relationships has nothing to write, and keeps its
            // version.
            bool storedChange = !object->m_change;
            if (object->m_change) {
                for (size_t slot = 0; slot < object->m_values.size() && !storedChange; ++slot)
                    storedChange = object->m_change->changedSlots[slot] && slotIsStored(entity, static_cast<int>(slot));
            }
            newVersions[i] = object->m_version;
            if (!storedChange)
                continue;
            PersistentStore *store = object->m_id.persistentStore();
            SqliteStatement *statement = store->updateStatement(entity);
            if (!statement)
                return makeError(StoreError::Code::SqlFailed, store->lastError());
            // The expected version guards the update. An object read at version 4 asks to become 5
            // where the row is still at 4; if another save has already made it 5, no row changes
            // and the conflict handling below takes over.
            auto update = [&](const SlotValues &values, qint64 expectedVersion) -> Result<int> {
                auto position = bindValues(*statement, 1, entity, values);
                if (!position) {
                    statement->reset();
                    return position.error();
                }
                statement->bindInt64(position.value(), expectedVersion + 1);
                statement->bindInt64(position.value() + 1, object->m_id.primaryKey());
                statement->bindInt64(position.value() + 2, expectedVersion);
                return stepOnce(*statement);
            };
            auto changed = update(object->m_values, object->m_version);
            if (!changed)
                return changed.error();
            if (changed.value() == 1) {
                newVersions[i] = object->m_version + 1;
                continue;
            }
            // The row changed (or went) since this context read it.
            SqliteStatement *select = store->selectByKeyStatement(entity);
            select->bindInt64(1, object->m_id.primaryKey());
            std::optional<RowValues> current;
            if (select->step())
                current = store->readRow(*select, 0, entity);
            select->reset();
            if (policy == MergePolicy::Error)
                return conflictError(object);
            if (!current) {
                // A row that is gone is not an error under the merging policies: the update is
                // dropped, the object keeps its old version and other contexts are not told of it
                // as updated.
                vanished[i] = true;
                continue;
            }
            // Starts from the store's values, so slots not changed here take what the store has.
            // Say title A and count 1 were read, the title was changed to B, and the store now has
            // C and 2. PropertyObjectTrump gives B and 2; otherwise the title stays C, because the
            // store changed it too.
            SlotValues merged = current->values;
            for (int slot = 0; slot < static_cast<int>(merged.size()); ++slot) {
                if (!object->m_change || !object->m_change->changedSlots[slot])
                    continue;
                const bool storeChangedIt = !current->values.slotEquals(slot, object->m_change->committed);
                if (policy == MergePolicy::PropertyObjectTrump || !storeChangedIt)
                    merged.copySlot(slot, object->m_values);
            }
            // The merged row is written against the version just read: a row now at 6 becomes 7.
            // If even this changes no row, the save fails as a conflict.
            auto retried = update(merged, current->version);
            if (!retried)
                return retried.error();
            if (retried.value() != 1)
                return conflictError(object);
            newVersions[i] = current->version + 1;
            resolved.push_back(Resolved{object, std::move(merged), current->version + 1});
        }
        // Deletes carry no version check, and the number of changed rows is ignored, so a row that
        // is already gone does not fail the save.
        for (const auto &object : m_deleted) {
            PersistentStore *store = object->m_id.persistentStore();
            SqliteStatement *statement = store->deleteStatement(object->m_entity);
            if (!statement)
                return makeError(StoreError::Code::SqlFailed, store->lastError());
            statement->bindInt64(1, object->m_id.primaryKey());
            if (auto stepped = stepOnce(*statement); !stepped)
                return stepped.error();
        }
        return {};
    });
    if (!written)
        return written;

    // Committed: bring the objects in line with the stores. Other contexts only need the IDs as a map
    // when they will hear of this save.
    const bool snapshots = wantsChangeSnapshots();
    // The map is needed when contexts outside this one may hold the temporary IDs: those that
    // merge this save, and children. Otherwise the IDs are replaced in place without building it.
    QHash<ObjectID, ObjectID> permanentIDs;
    if (snapshots || m_hadChildren) {
        for (size_t i = 0; i < m_inserted.size(); ++i) {
            if (m_inserted[i]->m_id.isTemporaryID())
                permanentIDs.insert(m_inserted[i]->m_id, insertedIDs[i]);
        }
        applyPermanentIDs(permanentIDs, false);
    } else {
        // Values that refer to temporary IDs are rewritten first, because permanentFor finds the
        // objects under those IDs and the rekeying below takes them away.
        remapTemporaryIDs(permanentFor, false);
        // The new IDs come in runs per entity and store: make room for each run once.
        std::vector<std::pair<ObjectID, qsizetype>> runs;
        for (size_t i = 0; i < m_inserted.size(); ++i) {
            if (!m_inserted[i]->m_id.isTemporaryID())
                continue;
            const ObjectID &id = insertedIDs[i];
            // Searches backwards since the latest run is the likeliest match. Interleaved kinds
            // still add up: A, A, B, A gives one run of three and one of one.
            auto run = std::find_if(runs.rbegin(), runs.rend(), [&id](const auto &each) {
                return each.first.entity() == id.entity() && each.first.persistentStore() == id.persistentStore();
            });
            if (run == runs.rend())
                runs.emplace_back(id, 1);
            else
                ++run->second;
        }
        for (const auto &[like, count] : runs)
            m_registered.reserve(like, count);
        for (size_t i = 0; i < m_inserted.size(); ++i) {
            ManagedObject *object = m_inserted[i].get();
            if (!object->m_id.isTemporaryID())
                continue;
            // The registry needs the old ID to find the entry, so the object's own ID is replaced
            // after it.
            m_registered.rekey(object->m_id, insertedIDs[i]);
            object->m_id = insertedIDs[i];
        }
    }
    // Objects that went through a merge now take the values that were stored. Transient slots are
    // left out, as the store has no value for them and the object keeps its own.
    for (const Resolved &entry : resolved) {
        for (int slot = 0; slot < static_cast<int>(entry.values.size()); ++slot) {
            if (slotIsStored(entry.object->m_entity, slot))
                entry.object->m_values.copySlot(slot, entry.values);
        }
    }
    std::vector<std::shared_ptr<ManagedObject>> inserted;
    std::vector<std::shared_ptr<ManagedObject>> updated;
    std::vector<std::shared_ptr<ManagedObject>> deleted;
    // The lists are emptied before observers run, so they find a context without pending changes.
    // The local vectors keep the objects alive until the notification takes them over.
    inserted.swap(m_inserted);
    updated.swap(m_updated);
    deleted.swap(m_deleted);
    std::fill(m_pendingPerEntity.begin(), m_pendingPerEntity.end(), 0);

    auto changes = std::make_shared<SaveChanges>();
    ContextDidSaveNotification notification;
    notification.context = this;
    if (snapshots)
        changes->inserted.reserve(inserted.size());
    for (const auto &object : inserted) {
        object->m_state = State::Unchanged;
        object->m_changeIndex = -1;
        // A new row starts at version 1, and the snapshot below carries the same number, so that
        // updates made from either are checked against it. The assigned store is cleared because
        // the permanent ID names the store from now on.
        object->m_version = 1;
        object->m_assignedStore = nullptr;
        if (snapshots)
            changes->inserted.push_back({object->m_id, RowValues{object->m_values, 1}, nullptr, {}});
    }
    for (size_t i = 0; i < updated.size(); ++i) {
        ManagedObject *object = updated[i].get();
        // The keys come from the change record, so they have to be read before it is reset.
        const QStringList keys = changedKeysOf(*object, false);
        notification.changedKeys.insert(object->m_id, keys);
        object->m_state = State::Unchanged;
        object->m_changeIndex = -1;
        object->m_version = newVersions[i];
        object->m_change.reset();
        if (snapshots && !vanished[i])
            changes->updated.push_back({object->m_id, RowValues{object->m_values, object->m_version}, nullptr, keys});
    }
    for (const auto &object : deleted) {
        object->m_state = State::Unchanged;
        object->m_changeIndex = -1;
        object->m_change.reset();
        // The object leaves the context but stays readable for whoever holds it. The flag sets it
        // apart from an ordinary unchanged object, whose state it otherwise has.
        object->m_deletedAndGone = true;
        detachObject(object.get());
        changes->deleted.push_back(object->m_id);
    }
    notification.insertedObjects = QList<std::shared_ptr<ManagedObject>>(std::make_move_iterator(inserted.begin()),
                                                                         std::make_move_iterator(inserted.end()));
    notification.updatedObjects = QList<std::shared_ptr<ManagedObject>>(std::make_move_iterator(updated.begin()),
                                                                        std::make_move_iterator(updated.end()));
    notification.deletedObjects = QList<std::shared_ptr<ManagedObject>>(std::make_move_iterator(deleted.begin()),
                                                                        std::make_move_iterator(deleted.end()));
    changes->permanentIDs = permanentIDs;
    // Observers of this context hear of the save before other root contexts and the children do.
    finishSave(changes, notification);
    if (snapshots)
        m_coordinator->broadcastRootSave(this, changes);
    // Children get only the ID pairs at this point, with changesValues off, so they rename their
    // objects and merge no values. The snapshot given to the other roots has its own copy of the
    // map, which is why it can be moved here.
    if (!permanentIDs.isEmpty()) {
        auto remapOnly = std::make_shared<SaveChanges>();
        remapOnly->permanentIDs = std::move(permanentIDs);
        remapOnly->changesValues = false;
        notifyChildren(remapOnly, nullptr);
    }
    return {};
}

// Works in two passes under both locks, this context's first and then the parent's. The first
// decides per slot what to push, the second applies it, so a conflict under MergePolicy::Error is
// reported before any pending change has been put into the parent.
Result<void> ManagedObjectContext::saveToParent()
{
    QHash<ManagedObject *, PersistentStore *> placements;
    if (auto valid = validateForSave(placements); !valid)
        return valid;
    ManagedObjectContext &parent = *m_parent;
    std::unique_lock parentLock(parent.m_mutex);
    const MergePolicy policy = m_mergePolicy;

    // Conflicts: the parent's values differ from those this context read.
    struct Plan {
        ManagedObject *object;
        std::shared_ptr<ManagedObject> target;  // the parent's object
        std::vector<bool> push;                 // slotCount to push
        SlotValues parentValues;
    };
    std::vector<Plan> plans;
    plans.reserve(m_updated.size());
    for (const auto &object : m_updated) {
        // The parent may have saved since and given the object a permanent ID, hence the alias
        // lookup before the search.
        Plan plan{object.get(), parent.objectWithID(parent.resolveAlias(object->m_id)), {}, {}};
        const size_t slotCount = object->m_values.size();
        plan.push.assign(slotCount, false);
        // The object no longer exists for the parent. Unless the policy is Error, the plan goes on
        // without a target and the changes are not pushed anywhere.
        if (!plan.target) {
            if (policy == MergePolicy::Error)
                return conflictError(object.get());
            plans.push_back(std::move(plan));
            continue;
        }
        plan.parentValues = plan.target->m_values;
        bool conflict = false;
        // Compares values, not versions, since the parent's pending edits need not raise a
        // version. A difference in any slot counts, even one not changed here, but the result
        // matters only to the Error policy.
        if (object->m_change) {
            for (size_t slot = 0; slot < slotCount; ++slot)
                conflict = conflict || !plan.parentValues.slotEquals(static_cast<int>(slot), object->m_change->committed);
        }
        if (conflict && policy == MergePolicy::Error)
            return conflictError(object.get());
        for (size_t slot = 0; slot < slotCount; ++slot) {
            if (!object->m_change || !object->m_change->changedSlots[slot])
                continue;
            const bool parentChangedIt = !plan.parentValues.slotEquals(static_cast<int>(slot), object->m_change->committed);
            // If the value read was 1, the parent now has 2 and this context has 3,
            // PropertyStoreTrump keeps the 2 and the other policies reaching this point push the
            // 3. With the parent still at 1, the 3 is pushed in any case.
            plan.push[slot] = policy != MergePolicy::PropertyStoreTrump || !parentChangedIt;
        }
        plans.push_back(std::move(plan));
    }

    // Works on a copy in which relationships use the parent's IDs. This context may still hold a
    // temporary ID that the parent has already replaced, and pushing it unchanged would bring the
    // old ID back.
    auto aliasValues = [&parent](SlotValues values, const EntityDescription *entity) {
        for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
            const ObjectID id = values.objectID(relationship->slot);
            if (id.isValid()) {
                const ObjectID resolved = parent.resolveAlias(id);
                if (resolved != id)
                    values.setObjectID(relationship->slot, resolved);
            }
        }
        return values;
    };
    // Has nothing to do when the object holds no to-many data.
    auto unloadToMany = [](ManagedObject *object, int slot) {
        if (object->m_toMany)
            (*object->m_toMany)[slot].loaded = false;
    };

    ObjectsDidChangeNotification parentChange;
    parentChange.context = &parent;
    // The parent gets an object of its own for each insert, because objects belong to one context.
    // It is marked Inserted there as well, so the parent's next save passes it on. The assigned
    // store goes along, so the choice of store is not lost.
    for (const auto &object : m_inserted) {
        std::shared_ptr<ManagedObject> copy = object->m_entity->instantiate();
        copy->m_entity = object->m_entity;
        copy->m_context = &parent;
        copy->m_id = parent.resolveAlias(object->m_id);
        copy->m_values = aliasValues(object->m_values, object->m_entity);
        copy->m_assignedStore = object->m_assignedStore;
        parent.registerObject(copy);
        parent.setState(copy.get(), State::Inserted);
        parentChange.insertedObjects.append(copy);
    }
    for (const Plan &plan : plans) {
        ManagedObject *target = plan.target.get();
        if (!target)
            continue;
        QVariantMap oldValues;
        const SlotValues values = aliasValues(plan.object->m_values, plan.object->m_entity);
        for (size_t slot = 0; slot < values.size(); ++slot) {
            if (plan.push[slot])
                parent.setSlot(target, static_cast<int>(slot), values[slot], false);
        }
        if (plan.object->m_change) {
            for (size_t slot = 0; slot < plan.object->m_change->changedToMany.size(); ++slot) {
                // To-many contents are not copied: the relationship is marked changed and the
                // parent's set is marked as not loaded, so it does not go on showing the old
                // members.
                if (plan.object->m_change->changedToMany[slot]) {
                    parent.markToManyChanged(target, static_cast<int>(slot));
                    unloadToMany(target, static_cast<int>(slot));
                }
            }
        }
        parentChange.updatedObjects.append(plan.target);
        parentChange.changedKeys.insert(target->m_id, changedKeysOf(*plan.object, false));
    }
    for (const auto &object : m_deleted) {
        auto target = parent.objectWithID(parent.resolveAlias(object->m_id));
        if (!target)
            continue;
        // An object still pending as an insert in the parent is simply dropped there, since the
        // parent has not saved it yet. Otherwise it becomes a pending delete that the parent's
        // next save carries further.
        if (target->m_state == State::Inserted) {
            parent.setState(target.get(), State::Unchanged);
            target->m_deletedAndGone = true;
            parent.detachObject(target.get());
        } else {
            parent.willChange(target.get());
            parent.setState(target.get(), State::Deleted);
        }
        parentChange.deletedObjects.append(target);
    }

    // Siblings that merge get the parent's new values.
    auto changes = std::make_shared<SaveChanges>();
    // The copies are taken after the changes were applied and while the parent is still locked, so
    // siblings receive the merged values and not those of this context.
    const bool snapshots = wantsChangeSnapshots();
    if (snapshots) {
        for (const auto &copy : parentChange.insertedObjects)
            changes->inserted.push_back({copy->m_id, RowValues{copy->m_values, copy->m_version}, copy->m_assignedStore, {}});
        for (const auto &target : parentChange.updatedObjects)
            changes->updated.push_back({target->m_id, RowValues{target->m_values, target->m_version}, nullptr,
                                        parentChange.changedKeys.value(target->m_id)});
        for (const auto &target : parentChange.deletedObjects)
            changes->deleted.push_back(target->m_id);
    }

    // This context now matches its parent.
    std::vector<std::shared_ptr<ManagedObject>> inserted;
    std::vector<std::shared_ptr<ManagedObject>> updated;
    std::vector<std::shared_ptr<ManagedObject>> deleted;
    inserted.swap(m_inserted);
    updated.swap(m_updated);
    deleted.swap(m_deleted);
    std::fill(m_pendingPerEntity.begin(), m_pendingPerEntity.end(), 0);
    ContextDidSaveNotification notification;
    notification.context = this;
    for (const auto &object : inserted) {
        object->m_state = State::Unchanged;
        object->m_changeIndex = -1;
    }
    for (const Plan &plan : plans) {
        ManagedObject *object = plan.object;
        // The ID and keys are recorded before the change record they come from is reset further
        // down.
        notification.changedKeys.insert(object->m_id, changedKeysOf(*object, false));
        if (plan.target) {
            // Slots that were not pushed take the parent's value. This covers those unchanged here
            // and those where the parent won, so both contexts agree afterwards. It reads the
            // parent's object and so needs the parent's lock.
            for (size_t slot = 0; slot < object->m_values.size(); ++slot) {
                if (!plan.push[slot])
                    object->m_values.copySlot(static_cast<int>(slot), plan.target->m_values);
            }
            object->m_version = plan.target->m_version;
        }
        object->m_state = State::Unchanged;
        object->m_changeIndex = -1;
        object->m_change.reset();
    }
    for (const auto &object : deleted) {
        object->m_state = State::Unchanged;
        object->m_changeIndex = -1;
        object->m_change.reset();
        object->m_deletedAndGone = true;
        detachObject(object.get());
    }
    notification.insertedObjects = QList<std::shared_ptr<ManagedObject>>(inserted.begin(), inserted.end());
    notification.updatedObjects = QList<std::shared_ptr<ManagedObject>>(updated.begin(), updated.end());
    notification.deletedObjects = QList<std::shared_ptr<ManagedObject>>(deleted.begin(), deleted.end());
    // Observers run without the parent's lock, while this context's own lock stays held by save.
    parentLock.unlock();

    finishSave(changes, notification);
    auto parentShared = m_parent;
    // The parent's observers are called on the parent's queue. The captured pointer keeps the
    // parent alive until then.
    parent.perform([parentShared, parentChange] { parentShared->postObjectsDidChange(parentChange); });
    // This context is left out because it already has the values.
    if (snapshots)
        parent.notifyChildren(changes, this);
    return {};
}

// Fills in the IDs, which by now are the ones the save left the objects with, then tells of the
// save and after that of the changed objects.
void ManagedObjectContext::finishSave(const std::shared_ptr<SaveChanges> &changes,
                                      ContextDidSaveNotification &notification)
{
    Q_UNUSED(changes);
    notification.insertedObjectIDs.reserve(notification.insertedObjects.size());
    notification.updatedObjectIDs.reserve(notification.updatedObjects.size());
    notification.deletedObjectIDs.reserve(notification.deletedObjects.size());
    for (const auto &object : notification.insertedObjects)
        notification.insertedObjectIDs.append(object->m_id);
    for (const auto &object : notification.updatedObjects)
        notification.updatedObjectIDs.append(object->m_id);
    for (const auto &object : notification.deletedObjects)
        notification.deletedObjectIDs.append(object->m_id);

    // The functions are copied under the links lock and called outside it, so an observer may
    // register or remove observers. One removed after the copy was made is still called this time.
    std::vector<std::function<void(const ContextDidSaveNotification &)>> observers;
    {
        std::lock_guard lock(m_linksMutex);
        for (const auto &entry : m_didSaveObservers)
            observers.push_back(entry.second);
    }
    for (const auto &observer : observers)
        observer(notification);

    ObjectsDidChangeNotification change;
    change.context = this;
    change.insertedObjects = notification.insertedObjects;
    change.updatedObjects = notification.updatedObjects;
    change.deletedObjects = notification.deletedObjects;
    change.changedKeys = notification.changedKeys;
    postObjectsDidChange(change);
}

// Takes strong references under the links lock and schedules outside it, so neither the scheduling
// nor the destruction of a child whose last reference is dropped here happens under that lock.
void ManagedObjectContext::notifyChildren(const std::shared_ptr<const SaveChanges> &changes,
                                          const ManagedObjectContext *except)
{
    std::vector<std::shared_ptr<ManagedObjectContext>> children;
    {
        std::lock_guard lock(m_linksMutex);
        if (m_children.empty())
            return;
        for (const auto &weak : m_children) {
            if (auto child = weak.lock())
                children.push_back(std::move(child));
        }
    }
    for (const auto &child : children) {
        if (child.get() != except)
            child->scheduleMergeFromParent(changes);
    }
}

void ManagedObjectContext::scheduleMergeFromParent(const std::shared_ptr<const SaveChanges> &changes)
{
    // A child that does not merge automatically still needs the new IDs, or its objects and
    // relationships would keep temporary ones. It gets a reduced set with the pairs alone, and
    // nothing at all when there are none.
    if (changes->changesValues && !automaticallyMergesChangesFromParent()) {
        if (changes->permanentIDs.isEmpty())
            return;
        auto remapOnly = std::make_shared<SaveChanges>();
        remapOnly->permanentIDs = changes->permanentIDs;
        remapOnly->changesValues = false;
        scheduleMerge(remapOnly);
        return;
    }
    scheduleMerge(changes);
}

void ManagedObjectContext::scheduleMerge(const std::shared_ptr<const SaveChanges> &changes)
{
    // The queued work holds the context weakly, so a pending merge does not keep it alive and is
    // dropped once the context is gone.
    std::weak_ptr<ManagedObjectContext> weak = weak_from_this();
    perform([weak, changes] {
        if (auto self = weak.lock())
            self->mergeFromParent(*changes);
    });
}

// Brings in what was saved elsewhere while keeping local edits. The ID pairs come first: the
// entries use the new IDs, and an object still registered under its temporary ID would not be
// found and would be created a second time.
void ManagedObjectContext::mergeFromParent(const SaveChanges &changes)
{
    std::lock_guard lock(m_mutex);
    applyPermanentIDs(changes.permanentIDs, true);
    if (!changes.changesValues)
        return;

    ObjectsDidChangeNotification notification;
    notification.context = this;
    // Marks as not loaded the to-many sets at the other end of the given to-one values. For an
    // update it runs with the old values and again with the new ones: when a child moves from
    // parent 1 to parent 2, the sets of both are out of date.
    auto unloadInverseSets = [this](const EntityDescription *entity, const SlotValues &values) {
        for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
            if (!relationship->inverse || !relationship->inverse->isToMany || values.isNil(relationship->slot))
                continue;
            const Registration *registration = m_registered.find(values.objectID(relationship->slot));
            if (registration && registration->object->m_toMany)
                (*registration->object->m_toMany)[relationship->inverse->slot].loaded = false;
        }
    };

    for (const SaveChanges::Entry &entry : changes.inserted) {
        const Registration *registration = m_registered.find(entry.id);
        std::shared_ptr<ManagedObject> object = registration ? registration->weak.lock() : nullptr;
        // No live object is registered under the ID, so one is made. The row is copied first
        // because the changes are shared with other contexts and must stay as they are.
        if (!object) {
            RowValues row = entry.row;
            object = materialize(entry.id, std::move(row), entry.assignedStore);
        }
        unloadInverseSets(entry.id.entity(), entry.row.values);
        notification.insertedObjects.append(object);
    }
    for (const SaveChanges::Entry &entry : changes.updated) {
        const Registration *registration = m_registered.find(entry.id);
        std::shared_ptr<ManagedObject> object = registration ? registration->weak.lock() : nullptr;
        QVariantMap oldValues;
        if (!object) {
            RowValues row = entry.row;
            object = materialize(entry.id, std::move(row), entry.assignedStore);
        } else {
            const EntityDescription *entity = object->m_entity;
            unloadInverseSets(entity, object->m_values);
            // Old values are collected before the loop below overwrites them. To-many
            // relationships have no old value to report, so their set is only marked as not
            // loaded.
            for (const QString &key : entry.changedKeys) {
                if (const AttributeDescription *attribute = entity->attribute(key))
                    oldValues.insert(key, object->m_values[attribute->slot]);
                else if (const RelationshipDescription *relationship = entity->relationship(key)) {
                    if (!relationship->isToMany)
                        oldValues.insert(key, object->m_values[relationship->slot]);
                    else if (object->m_toMany)
                        (*object->m_toMany)[relationship->slot].loaded = false;
                }
            }
            for (size_t slot = 0; slot < entry.row.values.size(); ++slot) {
                // Local edits survive the merge. If the title was edited here and the save changed
                // title and count, the count is taken over and the title stays. An object still
                // pending as an insert keeps all its values.
                const bool locallyChanged = object->m_state == State::Inserted
                                            || (object->m_change && object->m_change->changedSlots[slot]);
                if (!locallyChanged)
                    object->m_values.copySlot(static_cast<int>(slot), entry.row.values);
            }
            // The incoming values become the new base for local edits. The next save then compares
            // against them and does not take this merged change for a conflict.
            if (object->m_change)
                object->m_change->committed = entry.row.values;
            object->m_version = entry.row.version;
        }
        unloadInverseSets(entry.id.entity(), entry.row.values);
        notification.updatedObjects.append(object);
        notification.changedKeys.insert(entry.id, entry.changedKeys);
        notification.oldValues.insert(entry.id, oldValues);
    }
    // A deletion wins over local edits, which are discarded with the change record. IDs with no
    // live object in this context are skipped, as there is nothing to remove.
    for (const ObjectID &id : changes.deleted) {
        const Registration *registration = m_registered.find(id);
        std::shared_ptr<ManagedObject> object = registration ? registration->weak.lock() : nullptr;
        if (!object)
            continue;
        unloadInverseSets(object->m_entity, object->m_values);
        setState(object.get(), State::Unchanged);
        object->m_change.reset();
        object->m_deletedAndGone = true;
        detachObject(object.get());
        notification.deletedObjects.append(object);
    }
    // When the changes touched no object of this context, for instance only deletions it did not
    // know, observers are not called.
    if (!notification.insertedObjects.isEmpty() || !notification.updatedObjects.isEmpty()
        || !notification.deletedObjects.isEmpty())
        postObjectsDidChange(notification);
}

}  // namespace store
