// How a context registers, loads and hands out its objects.
#include "platform/store/IDHandOver_p.h"
#include "platform/store/ManagedObjectContext_p.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDebug>

#include <algorithm>
#include <map>

namespace store {

using State = ManagedObject::State;
using Private = ManagedObjectContext::Private;

void Private::registerObject(const std::shared_ptr<ManagedObject> &object)
{
    objects.add(object, *anchor);
}

// Applies the ID pairs waiting in the inbox, batch by batch in the order taken. Afterwards objects
// known under temporary IDs are found under their permanent ones, so lookups by permanent ID
// should come after this.
void Private::takeHandedOverIDs()
{
    if (!inbox || !inbox->hasPending())
        return;
    for (const auto &pairs : inbox->take())
        IDHandOver(*this).apply(*pairs, true);
}

// Takes the context lock itself, unlike registerObject, which works on the registry without
// locking and leaves that to its caller.
void Private::forgetObject(ManagedObject *object)
{
    std::lock_guard lock(mutex);
    objects.remove(object);
}

// An object already registered under the ID wins and the row is dropped. That keeps one object per
// ID in the context and leaves local changes alone when the same row is read again.
std::shared_ptr<ManagedObject> Private::materialize(const ObjectID &id, RowValues &&row, PersistentStore *assignedStore)
{
    if (auto existing = objects.object(id))
        return existing;
    return materializeUnregistered(id, std::move(row), assignedStore);
}

std::shared_ptr<ManagedObject> Private::materializeUnregistered(const ObjectID &id, RowValues &&row,
                                                                PersistentStore *assignedStore)
{
    Q_ASSERT(!objects.object(id));
    // A permanent ID may be that of an object held under its temporary ID until the pair is applied.
    if (!id.isTemporaryID() && inbox->hasPending()) {
        // Applying the pairs can register an existing object under this very ID, so the lookup has
        // to be repeated. Without it a second object would be made for the same row.
        takeHandedOverIDs();
        if (auto existing = objects.object(id))
            return existing;
    }
    std::shared_ptr<ManagedObject> object = id.entity()->instantiate();
    auto &state = internals(object);
    state.id = assignedStore ? id.assignedTo(assignedStore) : id;
    state.values = std::move(row.values);
    state.version = row.version;
    state.committedIsStoredRow = row.isStoredRow;
    state.unloadedSlots = row.unloadedSlots;
    state.setAssignedStore(assignedStore);
    registerObject(object);
    return object;
}

std::optional<RowValues> Private::loadRowFromStore(const ObjectID &id)
{
    PersistentStore *store = id.persistentStore();
    if (id.isTemporaryID() || !store)
        return std::nullopt;
    // The store lock covers binding, stepping, reading and resetting, because the statement
    // belongs to the store and is used again for other keys.
    auto lock = coordinator->lockStores();
    return loadRowFromStoreUnlocked(id);
}

std::optional<RowValues> Private::loadRowFromStoreUnlocked(const ObjectID &id)
{
    PersistentStore *store = id.persistentStore();
    SqliteStatement *statement = store->selectByKeyStatement(id.entity());
    if (!statement)
        return std::nullopt;
    statement->bindInt64(1, id.primaryKey());
    std::optional<RowValues> row;
    if (statement->step())
        row = store->readRow(*statement, 0, id.entity());
    // The reset comes after the row has been read out and also when no row was found, so the
    // statement can be bound again for the next key.
    statement->reset();
    return row;
}

// Looks for the values in the nearest ancestor that has the object, then in the store. Each
// ancestor's lock is kept until the return, store read included, so an ancestor cannot save
// between being passed over and the row being read. The ID is resolved at each level and carried
// upwards: a temporary ID that the parent has replaced goes on to the grandparent and the store as
// the permanent one.
std::optional<RowValues> Private::loadRow(const ObjectID &id, PersistentStore **assignedStore)
{
    std::vector<std::unique_lock<ContextMutex>> locks;
    ObjectID current = id;
    for (Private *ancestor = parentContext(); ancestor; ancestor = ancestor->parentContext()) {
        locks.emplace_back(ancestor->mutex);
        current = ancestor->objects.resolveAlias(current);
        std::shared_ptr<ManagedObject> object = ancestor->objects.object(current);
        if (!object)
            continue;
        const auto &state = internals(object);
        // A deletion pending in an ancestor hides the row, which may still be in the store, so the
        // search ends instead of going further up.
        if (state.state == State::Deleted)
            return std::nullopt;
        if (assignedStore)
            *assignedStore = state.assignedStore();
        // An unchanged object's values are its committed ones; a changed object's are not stored yet.
        return RowValues{state.values, state.version, state.unloadedSlots,
                         state.state == State::Unchanged && state.committedIsStoredRow};
    }
    return loadRowFromStore(current);
}

// Does for many IDs what loadRow does for one, with a query per store and entity. The result has
// one entry per requested ID, at the same index, and an entry stays empty when the object is
// deleted in an ancestor or not found.
std::vector<std::optional<RowValues>> Private::loadRows(const std::vector<ObjectID> &ids)
{
    std::vector<std::optional<RowValues>> rows(ids.size());
    // The ancestors are locked from the nearest up, and stay locked while the stores are read, as loadRow
    // holds them.
    std::vector<std::unique_lock<ContextMutex>> locks;
    for (Private *ancestor = parentContext(); ancestor; ancestor = ancestor->parentContext())
        locks.emplace_back(ancestor->mutex);
    // The key together with its place in the request, so that a row can be put where it belongs
    // after the keys have been sorted.
    struct Missing {
        qint64 key;
        size_t index;
    };
    std::map<std::pair<PersistentStore *, const EntityDescription *>, std::vector<Missing>> missing;
    for (size_t i = 0; i < ids.size(); ++i) {
        ObjectID current = ids[i];
        bool decided = false;
        for (Private *ancestor = parentContext(); ancestor && !decided; ancestor = ancestor->parentContext()) {
            current = ancestor->objects.resolveAlias(current);
            std::shared_ptr<ManagedObject> object = ancestor->objects.object(current);
            if (!object)
                continue;
            decided = true;
            const auto &state = internals(object);
            if (state.state != State::Deleted)
                rows[i] = RowValues{state.values, state.version, state.unloadedSlots,
                                    state.state == State::Unchanged && state.committedIsStoredRow};
        }
        // An ID that is still temporary after all ancestors were asked, or that names no store,
        // has no row to read and keeps its empty entry.
        if (!decided && !current.isTemporaryID() && current.persistentStore())
            missing[{current.persistentStore(), current.entity()}].push_back(Missing{current.primaryKey(), i});
    }
    if (missing.empty())
        return rows;
    // The store lock comes after the context locks, the same order as in loadRow.
    auto lock = coordinator->lockStores();
    for (auto &entry : missing) {
        PersistentStore *store = entry.first.first;
        const EntityDescription *entity = entry.first.second;
        std::vector<Missing> &wanted = entry.second;
        // Sorting allows the binary search below and puts equal keys side by side. Keys 7, 3, 7 at
        // indexes 0, 1, 2 become 3, 7, 7; the search for 7 stops at the first of the two, and the
        // loop after it fills the other.
        std::sort(wanted.begin(), wanted.end(), [](const Missing &a, const Missing &b) { return a.key < b.key; });
        const QString head = QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" IN (")
                                 .arg(store->rowColumns(entity, QString()),
                                      PersistentStore::quoted(PersistentStore::tableName(entity)));
        auto selected = store->selectByKeys(
            head, wanted.size(), [&](size_t i) { return wanted[i].key; },
            [&](const SqliteStatement &statement) {
                const qint64 key = statement.int64(0);
                auto found = std::lower_bound(wanted.begin(), wanted.end(), key,
                                              [](const Missing &m, qint64 k) { return m.key < k; });
                if (found == wanted.end() || found->key != key)
                    return;
                RowValues row = store->readRow(statement, 0, entity);
                // The same ID asked for more than once gets the row each time.
                for (auto it = found + 1; it != wanted.end() && it->key == key; ++it)
                    rows[it->index] = row;
                // The first match takes the row by move, so this has to follow the loop that
                // copies the row to the duplicates.
                rows[found->index] = std::move(row);
            });
        if (!selected) {
            // Read one by one, as without this query.
            for (const Missing &row : wanted) {
                // Rows delivered before the query failed are kept; only the entries still empty
                // are read again.
                if (!rows[row.index])
                    rows[row.index] = loadRowFromStoreUnlocked(ObjectID::permanent(entity, store, row.key));
            }
        }
    }
    return rows;
}

// Returns the registered object if there is one, and otherwise builds it from an ancestor's values
// or the stored row. An ID whose entity belongs to another model is refused before the registry is
// asked.
Result<std::shared_ptr<ManagedObject>> Private::existingObjectWithID(const ObjectID &requested)
{
    if (!requested.isValid() || &requested.entity()->model() != &coordinator->model())
        return makeError(StoreError::Code::ObjectNotFound, QStringLiteral("Invalid object ID"));
    std::lock_guard lock(mutex);
    const ObjectID id = objects.resolveAlias(requested);
    if (auto existing = objects.object(id))
        return existing;
    PersistentStore *assignedStore = nullptr;
    auto row = loadRow(id, &assignedStore);
    if (!row)
        return makeError(StoreError::Code::ObjectNotFound, QStringLiteral("No object %1").arg(id.toString()));
    // An ancestor may have turned a temporary ID permanent meanwhile.
    ObjectID finalID = id;
    // loadRow has released the ancestors' locks by now and does not report the ID it ended with,
    // so the chain is walked once more. The object is then registered under the newest ID known,
    // and materialize returns the existing object if that ID is already taken.
    if (id.isTemporaryID()) {
        for (Private *ancestor = parentContext(); ancestor; ancestor = ancestor->parentContext()) {
            std::lock_guard ancestorLock(ancestor->mutex);
            finalID = ancestor->objects.resolveAlias(finalID);
        }
    }
    return materialize(finalID, std::move(*row), assignedStore);
}

// Drops the error, so an invalid ID and a missing row both come back as null.
std::shared_ptr<ManagedObject> Private::objectWithID(const ObjectID &id)
{
    auto found = existingObjectWithID(id);
    return found ? found.value() : nullptr;
}

// Registers in one go the objects of those rows that the context does not have yet. It works only
// for a context without a parent, because a child has to take values from its ancestors before the
// stores. The result holds strong references to what was read and leaves out objects that were
// registered before.
std::vector<std::shared_ptr<ManagedObject>> Private::prefetchRows(const std::vector<ObjectID> &ids)
{
    std::vector<std::shared_ptr<ManagedObject>> read;
    if (parentContext())
        return read;
    takeHandedOverIDs();
    std::map<std::pair<PersistentStore *, const EntityDescription *>, std::vector<qint64>> missing;
    for (const ObjectID &requested : ids) {
        const ObjectID id = objects.resolveAlias(requested);
        if (!id.isValid() || id.isTemporaryID() || !id.persistentStore() || objects.object(id))
            continue;
        missing[{id.persistentStore(), id.entity()}].push_back(id.primaryKey());
    }
    if (missing.empty())
        return read;
    size_t wanted = 0;
    for (const auto &entry : missing)
        wanted += entry.second.size();
    read.reserve(wanted);
    auto lock = coordinator->lockStores();
    for (auto &entry : missing) {
        PersistentStore *store = entry.first.first;
        const EntityDescription *entity = entry.first.second;
        std::vector<qint64> &keys = entry.second;
        std::sort(keys.begin(), keys.end());
        // The result is not tied to the positions of the request, so duplicate keys can simply go:
        // 5, 2, 5 is queried as 2, 5.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        const QString head = QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" IN (")
                                 .arg(store->rowColumns(entity, QString()),
                                      PersistentStore::quoted(PersistentStore::tableName(entity)));
        // A statement that cannot be prepared leaves the rows to objectWithID, one by one.
        auto selected = store->selectByKeys(
            head, keys.size(), [&](size_t i) { return keys[i]; },
            [&](const SqliteStatement &statement) {
                const qint64 key = statement.int64(0);
                read.push_back(materialize(ObjectID::permanent(entity, store, key),
                                           store->readRow(statement, 0, entity), nullptr));
            });
        // Gives back what was read so far; the remaining groups are left unread as well.
        if (!selected)
            return read;
    }
    return read;
}

// The needed slots only decide whether to read. Once one of them is missing, all unloaded slots of
// the object are read together, so later accesses to the others need no further query.
void Private::loadUnloadedSlots(ManagedObject *object, SlotMask needed)
{
    auto &state = internals(object);
    if (!(state.unloadedSlots & needed))
        return;
    Q_ASSERT(!state.id.isTemporaryID());
    if (PersistentStore *store = state.id.persistentStore()) {
        auto lock = coordinator->lockStores();
        if (auto read = store->readLazySlots(state.entity(), state.id.primaryKey(), state.unloadedSlots, state.values); !read)
            qWarning() << "store: reading" << state.id.toString() << "failed:" << read.error().message;
    }
    // Cleared after a failed read too, so the failure is logged once and not repeated at each
    // access.
    state.unloadedSlots = SlotMask();
}

// Fills unloaded slots for a whole list, reading together the objects that share a store, an
// entity and the set of slots to read. A null attribute list means all unloaded slots. Null
// entries, temporary IDs and objects of other contexts are skipped.
void Private::loadUnloadedSlotsOfMany(const QList<std::shared_ptr<ManagedObject>> &objects,
                                      const QStringList *attributes)
{
    // The slots of the named attributes, per entity.
    std::map<const EntityDescription *, SlotMask> named;
    // The mask for an entity is worked out once and then reused. A name the entity has no
    // attribute for adds nothing, so one list of names can serve objects of different entities.
    const auto wantedOf = [&](const EntityDescription *entity) {
        if (!attributes)
            return SlotMask::all();
        auto [found, inserted] = named.try_emplace(entity);
        if (inserted) {
            for (const QString &name : *attributes) {
                if (const AttributeDescription *attribute = entity->attribute(name))
                    found->second.insert(attribute->slot);
            }
        }
        return found->second;
    };
    struct Group {
        PersistentStore *store;
        const EntityDescription *entity;
        SlotMask leftOut;
        auto operator<=>(const Group &) const = default;
    };
    // The slot set is part of the key because the rows of one read share their columns. Of three
    // objects of one entity, two missing slots 2 and 5 and one missing only 5, the first two form
    // one group and the third another.
    std::map<Group, std::vector<ManagedObject *>> groups;
    for (const auto &object : objects) {
        if (!object)
            continue;
        auto &state = internals(object);
        PersistentStore *store = state.id.persistentStore();
        if (state.context() != &q || !state.unloadedSlots || state.id.isTemporaryID() || !store)
            continue;
        const SlotMask read = state.unloadedSlots & wantedOf(state.entity());
        if (read)
            groups[Group{store, state.entity(), read}].push_back(object.get());
    }
    if (groups.empty())
        return;
    auto lock = coordinator->lockStores();
    for (auto &[group, members] : groups) {
        // An object listed twice would otherwise have its row requested twice.
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        std::vector<std::pair<qint64, SlotValues *>> rows;
        rows.reserve(members.size());
        for (ManagedObject *member : members)
            rows.emplace_back(internals(member).id.primaryKey(), &internals(member).values);
        if (auto read = group.store->readLazySlotsOfRows(group.entity, group.leftOut, rows); !read)
            qWarning() << "store: reading" << members.size() << "objects of" << group.entity->name() << "failed:"
                       << read.error().message;
        // Without a list of names the group's mask was everything its members lacked, so their
        // masks can be emptied outright. With names only the slots just read are taken out: a
        // member lacking 2, 5 and 9 that was read for 5 still lacks 2 and 9.
        if (!attributes) {
            for (ManagedObject *member : members)
                internals(member).unloadedSlots = SlotMask();
            continue;
        }
        std::vector<int> readSlots;
        for (int slot = 0; slot < SlotMask::kCapacity; ++slot) {
            if (group.leftOut.contains(slot))
                readSlots.push_back(slot);
        }
        for (ManagedObject *member : members) {
            SlotMask &unloaded = internals(member).unloadedSlots;
            for (int slot : readSlots)
                unloaded.remove(slot);
        }
    }
}

// Tells the observers about a finished save, first of the save and then of the changed objects.
// The ID lists are filled only when someone observes saves, since the second notification does not
// carry them. The IDs are taken from the objects at this point, so the objects must already have
// the IDs the save gave them.
void Private::finishSave(ContextDidSaveNotification &notification)
{
    if (!observers.hasDidSaveObservers()) {
        ObjectsDidChangeNotification change;
        change.context = &q;
        change.insertedObjects = notification.insertedObjects;
        change.updatedObjects = notification.updatedObjects;
        change.deletedObjects = notification.deletedObjects;
        change.changedKeys = notification.changedKeys;
        change.authors = notification.authors;
        postObjectsDidChange(change);
        return;
    }
    notification.insertedObjectIDs.reserve(notification.insertedObjects.size());
    notification.updatedObjectIDs.reserve(notification.updatedObjects.size());
    notification.deletedObjectIDs.reserve(notification.deletedObjects.size());
    for (const auto &object : notification.insertedObjects)
        notification.insertedObjectIDs.append(internals(object).id);
    for (const auto &object : notification.updatedObjects)
        notification.updatedObjectIDs.append(internals(object).id);
    for (const auto &object : notification.deletedObjects)
        notification.deletedObjectIDs.append(internals(object).id);
    observers.postDidSave(notification);

    ObjectsDidChangeNotification change;
    change.context = &q;
    change.insertedObjects = notification.insertedObjects;
    change.updatedObjects = notification.updatedObjects;
    change.deletedObjects = notification.deletedObjects;
    change.changedKeys = notification.changedKeys;
    change.authors = notification.authors;
    postObjectsDidChange(change);
}

void Private::postObjectsDidChange(const ObjectsDidChangeNotification &notification) const
{
    observers.postObjectsDidChange(notification);
}

}  // namespace store
