/*
 * Saves a context's pending changes in three stages: plan validates and picks the stores, write
 * runs the SQL through the coordinator, and finish brings objects, IDs and listeners in line with
 * what was written. Per-object results sit in arrays that run parallel to the tracker's inserted
 * and updated lists, so those lists must keep their order until finish takes them. An error in
 * plan or write returns before finish, so objects keep their IDs, versions and values as they
 * were.
 */
#include "platform/store/StoreSave_p.h"

#include "platform/store/ChangeAuthorship_p.h"
#include "platform/store/ChangeLogWriter_p.h"
#include "platform/store/IDHandOver_p.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/Placement_p.h"
#include "platform/store/SaveChanges.h"
#include "platform/store/SaveValidation_p.h"
#include "platform/store/SaveMetadataWriter_p.h"
#include "platform/store/StoredValueWrites_p.h"

#include <algorithm>

namespace store {

using State = ManagedObject::State;

namespace {

// Reports a row whose version no longer matches the object's. It is used when the policy is Error,
// and under the other policies when the merged retry misses as well.
StoreError storeConflictError(const ManagedObject *object)
{
    return makeError(StoreError::Code::MergeConflict,
                     QStringLiteral("%1 was changed elsewhere since it was read").arg(object->objectID().toString()));
}

// Slots number the attributes first, so with 3 attributes slot 3 and above lie past them and count
// as stored. Only an attribute can be transient.
bool slotIsStored(const EntityDescription *entity, int slot)
{
    const auto &attributes = entity->attributes();
    return slot >= static_cast<int>(attributes.size()) || !attributes[slot].isTransient;
}

// Runs a statement that returns no rows and gives the number of rows changed. A count of 0 is a
// success here; writeUpdates reads it as a version mismatch.
Result<int> stepOnce(SqliteStatement &statement)
{
    statement.step();
    // Failure, message and count belong to the step just made, so they are read before the reset.
    const bool failed = statement.failed();
    const QString message = statement.errorMessage();
    const int changed = failed ? 0 : statement.changes();
    statement.reset();
    if (failed)
        return makeError(StoreError::Code::SqlFailed, message);
    return changed;
}

}  // namespace

Result<void> StoreSave::save(const std::function<void()> &committed)
{
    if (auto planned = plan(); !planned)
        return planned;
    if (auto written = write(); !written)
        return written;
    // The callback runs once the write has succeeded but before finish, so new objects still carry
    // their temporary IDs and the tracker still holds the changes.
    if (committed)
        committed();
    finish();
    return {};
}

Result<void> StoreSave::plan()
{
    m_policy = d.mergePolicy;
    const ChangeTracker &changes = d.changes;
    m_insertedStores.reserve(changes.inserted().size());
    Placement placement(d);
    // Validation fills m_insertedStores with one store per inserted object, in the tracker's
    // order; insertedID and writeInserts rely on the shared index.
    if (auto valid = validateForSave(d, placement, &m_insertedStores); !valid)
        return valid;

    QList<PersistentStore *> touched;
    auto touch = [&touched](PersistentStore *store) {
        if (!touched.contains(store))
            touched << store;
    };
    // Neighbouring inserts often share a store, so comparing with the last one touched avoids a
    // search of the list. For an empty list, value(-1) gives a null pointer, so the first store is
    // still added.
    for (PersistentStore *store : m_insertedStores) {
        if (store != touched.value(touched.size() - 1))
            touch(store);
    }
    for (const auto &object : changes.updated())
        touch(internals(object).id.persistentStore());
    for (const auto &object : changes.deleted())
        touch(internals(object).id.persistentStore());
    // Stored writes and save metadata can name stores in which no object changed, and those must
    // take part in the write too.
    for (PersistentStore *store : storesWrittenBy(d.storedWrites))
        touch(store);
    for (PersistentStore *store : storesWrittenBy(d.saveMetadata))
        touch(store);
    // Stores in the order they were added, so the deciding store is always the same one.
    for (PersistentStore *store : d.coordinator->persistentStores()) {
        if (touched.contains(store))
            m_stores << store;
    }
    // A store whose own entries this save settles is written without them: they would go again in the
    // same transaction (writeSaveMetadata still removes any appended some other way).
    for (const SaveMetadata &each : d.saveMetadata)
        if (each.settlesOwnChanges && each.store)
            m_unlogged.insert(each.store);
    // Index i here means inserted()[i] for the keys and updated()[i] for the versions and vanished
    // flags. The zeros and false values stand until writeUpdates fills them in.
    m_insertedKeys.resize(changes.inserted().size());
    m_newVersions.assign(changes.updated().size(), 0);
    m_vanished.assign(changes.updated().size(), false);
    return {};
}

// Looks in the tracker, so it serves only the write stage. After finish takes the changes, a local
// lookup over the taken authors replaces it.
const QString &StoreSave::authorOf(const ManagedObject *object) const
{
    return d.changes.authorOf(object, d.transactionAuthor);
}

// Needs the key from writeInserts' first pass and an inserted list that has not been taken yet.
ObjectID StoreSave::insertedID(size_t index) const
{
    return ObjectID::permanent(internals(d.changes.inserted()[index]).entity(), m_insertedStores[index], m_insertedKeys[index]);
}

// Turns the temporary ID of an object inserted in this save into its permanent one, or returns an
// invalid ID if there is no such object. The last pair is kept; it cannot go stale because every
// key is allocated before the first row is bound.
ObjectID StoreSave::permanentFor(const ObjectID &temporary)
{
    // Consecutive rows mostly share a parent.
    if (temporary == m_lastTemporary)
        return m_lastPermanent;
    const ObjectTable::Registration *registration = d.objects.find(temporary);
    // The state is checked because changeIndex is used below as a position in the inserted list,
    // which is only right for an inserted object.
    if (!registration || internals(registration->object).state != State::Inserted)
        return ObjectID();
    m_lastTemporary = temporary;
    m_lastPermanent = insertedID(static_cast<size_t>(internals(registration->object).changeIndex));
    return m_lastPermanent;
}

// Binds stored attributes first, then to-one relationships, and returns the next free position:
// three values bound from position 2 return 5. Binding goes by position, so the statement's
// columns must come in this same order.
Result<int> StoreSave::bindValues(SqliteStatement &statement, int position, const EntityDescription *entity,
                                  const SlotValues &values, const std::vector<int> *only)
{
    size_t next = 0;
    // A single cursor walks `only`, so its slots must come in the order they are visited below.
    // With {1, 4}, slot 0 is refused, slot 1 matches and moves the cursor, and slot 4 matches
    // next. A transient slot in the list would stop the cursor for good, because transient
    // attributes never get here; writeUpdates filters them out.
    auto wanted = [&](int slot) {
        if (!only)
            return true;
        if (next < only->size() && (*only)[next] == slot) {
            ++next;
            return true;
        }
        return false;
    };
    for (const auto &attribute : entity->attributes()) {
        if (!attribute.isTransient && wanted(attribute.slot))
            statement.bindSlot(position++, values, attribute.slot);
    }
    for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
        if (!wanted(relationship->slot))
            continue;
        ObjectID destination = values.objectID(relationship->slot);
        // An empty relationship still takes up its position, as NULL, so the values after it stay
        // aligned.
        if (!destination.isValid()) {
            statement.bindNull(position++);
            continue;
        }
        // The destination must be inserted by this same save. Its key is already known even if its
        // row is written later.
        if (destination.isTemporaryID()) {
            destination = permanentFor(destination);
            if (!destination.isValid())
                return makeError(StoreError::Code::ObjectNotFound, QStringLiteral("%1.%2 refers to an object that is not saved")
                                                                       .arg(entity->name(), relationship->name));
        }
        // Only the destination's primary key goes into the column, not its entity or store.
        statement.bindInt64(position++, destination.primaryKey());
    }
    return position;
}

Result<void> StoreSave::write()
{
    return PersistentStoreCoordinator::Private::of(*d.coordinator).write(m_stores, [this]() -> Result<void> {
        // The newest change-log token of each store before this save appends its own entries.
        QHash<PersistentStore *, qint64> tokensBefore;
        // The tokens are read before the first insert, since the save's own log entries would move
        // them on. Without metadata nobody needs them.
        if (!d.saveMetadata.empty()) {
            for (PersistentStore *store : m_stores)
                tokensBefore.insert(store, store->lastChangeToken());
        }
        // Inserts go first because they allocate the keys that updated rows need when they refer
        // to new objects.
        if (auto inserted = writeInserts(); !inserted)
            return inserted;
        if (auto updated = writeUpdates(); !updated)
            return updated;
        if (auto written = writeStoredRows(d.storedWrites); !written)
            return written;
        if (auto deleted = writeDeletes(); !deleted)
            return deleted;
        if (d.saveMetadata.empty())
            return {};
        return writeSaveMetadata(d.saveMetadata,
                                 [&](PersistentStore *store) { return tokensBefore.value(store, 0); });
    });
}

Result<void> StoreSave::writeInserts()
{
    const ChangeTracker::Objects &inserted = d.changes.inserted();
    // All keys are allocated in a pass of their own, so two new objects can refer to each other:
    // A's row can hold B's key before B's row exists. An object that already has a permanent ID
    // keeps its key.
    for (size_t i = 0; i < inserted.size(); ++i) {
        const auto &state = internals(inserted[i]);
        PersistentStore *store = m_insertedStores[i];
        m_insertedKeys[i] = state.id.isTemporaryID() ? store->allocatePrimaryKey(state.entity()) : state.id.primaryKey();
    }
    for (size_t i = 0; i < inserted.size(); ++i) {
        const auto &state = internals(inserted[i]);
        const ObjectID id = insertedID(i);
        SqliteStatement *statement = id.persistentStore()->insertStatement(state.entity());
        if (!statement)
            return makeError(StoreError::Code::SqlFailed, id.persistentStore()->lastError());
        // The key takes position 1, so the values start at 2.
        statement->bindInt64(1, id.primaryKey());
        auto bound = bindValues(*statement, 2, state.entity(), state.values);
        if (!bound) {
            // Some values are bound but the statement was not stepped, so stepOnce will not reset
            // it.
            statement->reset();
            return bound.error();
        }
        if (auto stepped = stepOnce(*statement); !stepped)
            return stepped.error();
        if (!logs(id.persistentStore()))
            continue;
        if (auto logged = appendChangeLogEntry(*id.persistentStore(), ChangeLogEntry::Kind::Inserted, state.entity(),
                                               id.primaryKey(), &state.values, authorOf(inserted[i].get()));
            !logged)
            return logged;
    }
    return {};
}

// Writes each object with a version guard: the row changes only if it still has the version the
// object was read with. One changed row means success; none means the row was changed or deleted
// meanwhile, and the merge policy decides what happens.
Result<void> StoreSave::writeUpdates()
{
    const ChangeTracker::Objects &updated = d.changes.updated();
    for (size_t i = 0; i < updated.size(); ++i) {
        ManagedObject *object = updated[i].get();
        const auto &state = internals(object);
        const EntityDescription *entity = state.entity();
        // The stored slots the change set; an object without a change record writes them all.
        std::vector<int> written;
        if (state.change()) {
            for (size_t slot = 0; slot < state.values.size(); ++slot) {
                if (state.change()->changedSlots[slot] && slotIsStored(entity, static_cast<int>(slot)))
                    written.push_back(static_cast<int>(slot));
            }
        }
        const bool storedChange = !state.change() || !written.empty();
        // Set before the early exit below, so an object with no stored change keeps its version.
        // If only transient attributes changed, no SQL runs for it.
        m_newVersions[i] = state.version;
        if (!storedChange)
            continue;
        // Only the changed columns are written: the version guard below makes that the same row a write of
        // every column gives (a row changed meanwhile is merged slot by slot from what it is now).
        PersistentStore *store = state.id.persistentStore();
        // A null list makes bindValues bind every stored slot, matching the statement that writes
        // them all.
        const std::vector<int> *only = state.change() ? &written : nullptr;
        SqliteStatement *statement = only ? store->updateStatement(entity, written) : store->updateStatement(entity);
        if (!statement)
            return makeError(StoreError::Code::SqlFailed, store->lastError());
        // Three positions follow the values: the new version, the key and the expected version.
        // With two values bound, these are positions 3, 4 and 5; an expected version of 7 is
        // written as 8. The merged retry uses the same statement with other values and another
        // version.
        auto update = [&](const SlotValues &values, qint64 expectedVersion) -> Result<int> {
            auto position = bindValues(*statement, 1, entity, values, only);
            if (!position) {
                statement->reset();
                return position.error();
            }
            statement->bindInt64(position.value(), expectedVersion + 1);
            statement->bindInt64(position.value() + 1, state.id.primaryKey());
            statement->bindInt64(position.value() + 2, expectedVersion);
            return stepOnce(*statement);
        };
        auto changed = update(state.values, state.version);
        if (!changed)
            return changed.error();
        if (changed.value() == 1) {
            m_newVersions[i] = state.version + 1;
            if (!logs(store))
                continue;
            if (auto logged = appendChangeLogEntry(*store, ChangeLogEntry::Kind::Updated, entity, state.id.primaryKey(),
                                                   &state.values, authorOf(object));
                !logged)
                return logged;
            continue;
        }
        // The row changed (or went) since this context read it.
        SqliteStatement *select = store->selectByKeyStatement(entity);
        select->bindInt64(1, state.id.primaryKey());
        std::optional<RowValues> current;
        if (select->step())
            current = store->readRow(*select, 0, entity);
        select->reset();
        // Under this policy any mismatch fails the save, even if the other change touched
        // different slots or the row is gone.
        if (m_policy == MergePolicy::Error)
            return storeConflictError(object);
        // Under the other policies a deleted row does not stop the save: the change is dropped and
        // the object is flagged for finish.
        if (!current) {
            m_vanished[i] = true;
            continue;
        }
        SlotValues merged = current->values;
        for (int slot = 0; slot < static_cast<int>(merged.size()); ++slot) {
            if (!state.change() || !state.change()->changedSlots[slot])
                continue;
            // Suppose the object read "a" and now holds "c". If the row still has "a", "c" is
            // written under either remaining policy. If the row now has "b", PropertyObjectTrump
            // writes "c" and the other policy keeps "b".
            const bool storeChangedIt = !current->values.slotEquals(slot, state.change()->committed);
            if (m_policy == MergePolicy::PropertyObjectTrump || !storeChangedIt)
                merged.copySlot(slot, state.values);
        }
        auto retried = update(merged, current->version);
        if (!retried)
            return retried.error();
        // The merge is tried once. If the row moved again or vanished after it was reread, the
        // save ends in a conflict.
        if (retried.value() != 1)
            return storeConflictError(object);
        if (logs(store)) {
            if (auto logged = appendChangeLogEntry(*store, ChangeLogEntry::Kind::Updated, entity, state.id.primaryKey(), &merged,
                                                   authorOf(object));
                !logged)
                return logged;
        }
        m_newVersions[i] = current->version + 1;
        // The merged values are set aside rather than put into the object, because a later step of
        // the write can still fail.
        m_resolved.push_back(Resolved{object, std::move(merged), current->version + 1});
    }
    return {};
}

// Deletes by key alone, without a version guard. The count of changed rows is not looked at, so a
// row that is already gone is no error.
Result<void> StoreSave::writeDeletes()
{
    for (const auto &object : d.changes.deleted()) {
        const auto &state = internals(object);
        PersistentStore *store = state.id.persistentStore();
        SqliteStatement *statement = store->deleteStatement(state.entity());
        if (!statement)
            return makeError(StoreError::Code::SqlFailed, store->lastError());
        statement->bindInt64(1, state.id.primaryKey());
        if (auto stepped = stepOnce(*statement); !stepped)
            return stepped.error();
        if (!logs(store))
            continue;
        // The log entry gets the values the object held in memory; the row itself has just been
        // deleted.
        if (auto logged = appendChangeLogEntry(*store, ChangeLogEntry::Kind::Deleted, state.entity(),
                                               state.id.primaryKey(), &state.values, authorOf(object.get()));
            !logged)
            return logged;
    }
    return {};
}

// Has no way to report an error, as the rows are already written. Order matters: permanent IDs are
// worked out while the tracker still holds the inserted list, and only then are the changes taken
// and the notifications built.
void StoreSave::finish()
{
    // Committed: bring the objects in line with the stores. Other contexts only need the IDs as a map
    // when they will hear of this save.
    const bool snapshots = d.wantsChangeSnapshots();
    const ChangeTracker::Objects &inserted = d.changes.inserted();
    auto permanentIDs = std::make_shared<PermanentIDInbox::Pairs>();
    if (d.hadChildren) {
        // Children may hold the objects under their temporary IDs: the pairs go to them too.
        for (size_t i = 0; i < inserted.size(); ++i) {
            if (internals(inserted[i]).id.isTemporaryID())
                permanentIDs->insert(internals(inserted[i]).id, insertedID(i));
        }
        IDHandOver(d).apply(*permanentIDs, false);
    } else {
        // permanentFor finds objects by their temporary IDs, so relationship values are remapped
        // before the loop below gives the objects new ones.
        IDHandOver(d).remapValues([this](const ObjectID &id) { return permanentFor(id); }, false);
        // The new IDs come in runs per entity and store: make room for each run once.
        std::vector<std::pair<ObjectID, qsizetype>> runs;
        for (size_t i = 0; i < inserted.size(); ++i) {
            if (!internals(inserted[i]).id.isTemporaryID())
                continue;
            const ObjectID id = insertedID(i);
            // The search starts from the newest run, where the match usually is. An entity that
            // comes back later joins its earlier run: 100 of A, 50 of B and 20 of A give A 120 and
            // B 50.
            auto run = std::find_if(runs.rbegin(), runs.rend(), [&id](const auto &each) {
                return each.first.entity() == id.entity() && each.first.persistentStore() == id.persistentStore();
            });
            if (run == runs.rend())
                runs.emplace_back(id, 1);
            else
                ++run->second;
        }
        for (const auto &[like, count] : runs)
            d.objects.reserve(like, count);
        d.objects.reserveAliases(inserted.size());
        for (size_t i = 0; i < inserted.size(); ++i) {
            auto &state = internals(inserted[i]);
            if (!state.id.isTemporaryID())
                continue;
            const ObjectID id = insertedID(i);
            // Both calls need the temporary ID, so state.id is overwritten last.
            d.objects.rekey(state.id, id);
            d.objects.addAlias(state.id, id);  // IDHandOver.cpp (4)
            state.id = id;
        }
    }
    // Objects merged during writeUpdates now take the values that were written. Transient slots
    // keep what the object has, and the snapshots built further down pick up the merged values.
    for (const Resolved &entry : m_resolved) {
        auto &state = internals(entry.object);
        for (int slot = 0; slot < static_cast<int>(entry.values.size()); ++slot) {
            if (slotIsStored(state.entity(), slot))
                state.values.copySlot(slot, entry.values);
        }
    }
    // From here on the changes are read from `taken`; insertedID, permanentFor and the member
    // authorOf depend on the tracker and are no longer used.
    ChangeTracker::Taken taken = d.changes.takeAll();
    AuthorTally authors(d.transactionAuthor, taken.authors.isEmpty());
    auto authorOf = [&](const ManagedObject *object) -> const QString & {
        const auto it = taken.authors.constFind(object);
        return it == taken.authors.constEnd() ? d.transactionAuthor : it.value();
    };

    auto changes = std::make_shared<SaveChanges>();
    changes->model = PersistentStoreCoordinator::Private::of(*d.coordinator).model;
    ContextDidSaveNotification notification;
    notification.context = &d.q;
    if (snapshots)
        changes->inserted.reserve(taken.inserted.size());
    for (const auto &object : taken.inserted) {
        auto &state = internals(object);
        resetTracking(object.get());
        // A new row counts as version 1, so its first update expects 1 and writes 2.
        state.version = 1;
        state.committedIsStoredRow = true;
        state.setAssignedStore(nullptr);
        if (!authors.uniform())
            authors.add(state.id, authorOf(object.get()));
        if (snapshots)
            changes->inserted.push_back({state.id, RowValues{state.values, 1, {}, true}, nullptr, {}});
    }
    notification.changedKeys.reserve(qsizetype(taken.updated.size()));
    for (size_t i = 0; i < taken.updated.size(); ++i) {
        ManagedObject *object = taken.updated[i].get();
        auto &state = internals(object);
        // The keys are collected before the tracking is reset and the change record dropped.
        const QStringList keys = object->changedKeys();
        notification.changedKeys.insert(state.id, keys);
        resetTracking(object);
        // A written row holds the values now; an object whose stored values did not change keeps its
        // committed ones, and so what they were.
        if (m_vanished[i])
            state.committedIsStoredRow = false;
        else if (m_newVersions[i] != state.version)
            state.committedIsStoredRow = true;
        state.version = m_newVersions[i];
        state.dropChange();
        if (!authors.uniform())
            authors.add(state.id, authorOf(object));
        // An object whose row vanished has no row to describe, so it is left out of the snapshots
        // although its keys are in the notification.
        if (snapshots && !m_vanished[i])
            changes->updated.push_back(
                {state.id, RowValues{state.values, state.version, {}, state.committedIsStoredRow}, nullptr, keys});
    }
    for (const auto &object : taken.deleted) {
        auto &state = internals(object);
        resetTracking(object.get());
        state.dropChange();
        state.deletedAndGone = true;
        d.objects.detach(object.get());
        changes->deleted.push_back(state.id);
        if (!authors.uniform())
            authors.add(state.id, authorOf(object.get()));
    }
    // Rows written without objects: the objects this context holds take their values, and every written
    // row is named as updated.
    std::vector<StoredValueWrites> written;
    d.saveMetadata.clear();  // written with the save
    // The swap leaves d.storedWrites empty, so the next save does not write these rows again.
    written.swap(d.storedWrites);
    ObjectsDidChangeNotification applied;
    if (!written.empty()) {
        applyWrittenRows(d, written, applied);
        for (const StoredValueWrites &each : written) {
            for (const StoredValueWrites::Row &row : each.rows) {
                if (row.version == 0)
                    continue;
                // The IDs of objects this context holds are listed with the objects.
                if (!applied.changedKeys.contains(row.id))
                    notification.updatedObjectIDs.append(row.id);
                notification.changedKeys.insert(row.id, each.keys);
                if (!authors.uniform())
                    authors.add(row.id, d.transactionAuthor);
            }
        }
        // Moved only after the loop above has read the rows.
        if (snapshots)
            changes->written = std::move(written);
    }
    notification.authors = authors.result();
    changes->authors = notification.authors;
    if (d.observers.hasObservers()) {
        // The object pointers are moved out of `taken`, so this has to follow every loop over
        // those lists. Without observers the lists are not filled from it.
        notification.insertedObjects = QList<std::shared_ptr<ManagedObject>>(
            std::make_move_iterator(taken.inserted.begin()), std::make_move_iterator(taken.inserted.end()));
        notification.updatedObjects = QList<std::shared_ptr<ManagedObject>>(
            std::make_move_iterator(taken.updated.begin()), std::make_move_iterator(taken.updated.end()));
        notification.deletedObjects = QList<std::shared_ptr<ManagedObject>>(
            std::make_move_iterator(taken.deleted.begin()), std::make_move_iterator(taken.deleted.end()));
    }
    // Appended after the block above, which assigns the whole list and would discard these
    // objects.
    notification.updatedObjects.append(applied.updatedObjects);
    // Handed over before this context's lock goes: fetches below lock the chain up to here before they
    // read the new rows (IDHandOver.cpp (6)).
    d.inbox->postToDescendants(permanentIDs);
    d.finishSave(notification);
    if (snapshots)
        PersistentStoreCoordinator::Private::of(*d.coordinator).broadcastRootSave(&d.q, changes);
}

}  // namespace store
