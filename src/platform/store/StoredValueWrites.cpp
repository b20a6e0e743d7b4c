/*
 * Values for saved rows are queued on a context as StoredValueWrites and reach the stores as plain
 * UPDATE statements, without objects. writeStoredValues checks a batch and puts it in the
 * context's storedWrites; from there it is either written by writeStoredRows or turned into
 * ordinary object changes by absorbStoredWrites. writeStoredRows leaves in each row the version it
 * got, and applyWrittenRows relies on that version to decide which objects take the values, so it
 * has to run second. A batch is refused while the context or an ancestor has pending changes of
 * the entity, which keeps one row from being changed along both paths.
 */
#include "platform/store/StoredValueWrites_p.h"

#include "platform/store/AttributeValue.h"
#include "platform/store/ChangeLogWriter_p.h"
#include "platform/store/Model.h"
#include "platform/store/ObjectGraph_p.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/SqliteStatement.h"

#include <algorithm>
#include <mutex>

namespace store {

using Private = ManagedObjectContext::Private;
using State = ManagedObject::State;

namespace {

StoreError writeError(StoreError::Code code, const QString &message)
{
    return makeError(code, message);
}

// The result runs parallel to the keys, with null where the entity has no such attribute.
// writeStoredValues tests for that null; the later callers index without a test because a queue
// takes in checked keys only.
std::vector<const AttributeDescription *> attributesOf(const EntityDescription *entity, const QStringList &keys)
{
    std::vector<const AttributeDescription *> attributes;
    attributes.reserve(size_t(keys.size()));
    for (const QString &key : keys)
        attributes.push_back(entity->attribute(key));
    return attributes;
}

}  // namespace

// The batch is checked as a whole before anything is queued, so an error leaves the context as it
// was. It is taken by value because the checks also convert its values in place.
Result<void> ManagedObjectContext::writeStoredValues(StoredValueWrites writes)
{
    auto lock = d->enter();
    const Model &model = *PersistentStoreCoordinator::Private::of(*d->coordinator).model;
    const EntityDescription *entity = model.entity(writes.entityName);
    if (!entity)
        return writeError(StoreError::Code::UnknownEntity, QStringLiteral("No entity \"%1\"").arg(writes.entityName));
    if (writes.keys.isEmpty() || writes.keys.removeDuplicates() > 0)
        return writeError(StoreError::Code::UnknownKey, QStringLiteral("Stored writes name each key once"));
    const std::vector<const AttributeDescription *> attributes = attributesOf(entity, writes.keys);
    for (qsizetype k = 0; k < writes.keys.size(); ++k) {
        if (!attributes[size_t(k)] || attributes[size_t(k)]->isTransient)
            return writeError(StoreError::Code::UnknownKey,
                              QStringLiteral("%1.%2 is not a stored attribute").arg(writes.entityName, writes.keys[k]));
    }
    // The row must name a store that holds the entity, because the writing step takes the store
    // and primary key from the ID alone.
    for (StoredValueWrites::Row &row : writes.rows) {
        if (!row.id.isValid() || row.id.isTemporaryID() || row.id.entity() != entity || !row.id.persistentStore()
            || !row.id.persistentStore()->holdsEntity(entity))
            return writeError(StoreError::Code::ObjectNotFound,
                              QStringLiteral("%1 is not a saved row of %2").arg(row.id.toString(), writes.entityName));
        if (row.values.size() != writes.keys.size())
            return writeError(StoreError::Code::WrongValueType, QStringLiteral("A stored write needs one value per key"));
        // Values are converted to the attribute's type here, once, so later steps can bind and
        // compare them without checking again. An invalid value stands for nil and skips the
        // conversion.
        for (qsizetype k = 0; k < row.values.size(); ++k) {
            if (!row.values[k].isValid())
                continue;
            Result<QVariant> canonical = canonicalAttributeValue(attributes[size_t(k)]->type, row.values[k]);
            if (!canonical)
                return canonical.error();
            row.values[k] = canonical.value();
        }
        // A version brought along by the caller must not pass for one read back from the store.
        row.version = 0;
    }
    // Queued writes count as changes too, so a second batch for the same entity is refused until
    // the first has left the queue. This call enters the context again while its lock is held
    // here.
    if (chainHasChangesOf(writes.entityName))
        return writeError(StoreError::Code::MergeConflict,
                          QStringLiteral("Unsaved changes of %1 lie over the rows").arg(writes.entityName));
    // A batch without rows passes the same checks and succeeds, but leaves nothing in the queue.
    if (!writes.rows.isEmpty())
        d->storedWrites.push_back(std::move(writes));
    return {};
}

// Looks at this context and its ancestors, not at its children. An entity the model doesn't know
// has no changes, so the answer is false.
bool ManagedObjectContext::chainHasChangesOf(const QString &entityName) const
{
    auto lock = d->enter();
    const Model &model = *PersistentStoreCoordinator::Private::of(*d->coordinator).model;
    const EntityDescription *entity = model.entity(entityName);
    if (!entity)
        return false;
    // Object changes are counted by entity and queued writes matched by entity name; either is
    // enough. The caller must hold the lock of the context passed in.
    const auto holds = [entity](const Private &context) {
        if (context.changes.pendingCount(entity) > 0)
            return true;
        return std::any_of(context.storedWrites.begin(), context.storedWrites.end(),
                           [entity](const StoredValueWrites &writes) { return writes.entityName == entity->name(); });
    };
    if (holds(*d))
        return true;
    // Child towards root, each ancestor locked in turn (the context's lock order).
    for (Private *ancestor = d->parentContext(); ancestor; ancestor = ancestor->parentContext()) {
        std::unique_lock ancestorLock(ancestor->mutex);
        if (holds(*ancestor))
            return true;
    }
    return false;
}

// Covers this context's own queue, not those of its ancestors. The list is a copy, so changing it
// does not alter what will be written.
QList<StoredValueWrites> ManagedObjectContext::pendingStoredValueWrites() const
{
    auto lock = d->enter();
    return QList<StoredValueWrites>(d->storedWrites.begin(), d->storedWrites.end());
}

// Gives every queued row the same value for the key, adding the key to batches that lack it.
// Batches whose entity has no such stored attribute, or whose attribute type can't take the value,
// are passed over silently.
void ManagedObjectContext::setInPendingStoredValueWrites(const QString &key, const QVariant &value)
{
    auto lock = d->enter();
    const Model &model = *PersistentStoreCoordinator::Private::of(*d->coordinator).model;
    for (StoredValueWrites &writes : d->storedWrites) {
        const EntityDescription *entity = model.entity(writes.entityName);
        const AttributeDescription *attribute = entity ? entity->attribute(key) : nullptr;
        if (!attribute || attribute->isTransient)
            continue;
        Result<QVariant> canonical = value.isValid() ? canonicalAttributeValue(attribute->type, value) : QVariant();
        if (!canonical)
            continue;
        // Example: with keys a and b, setting c appends it at index 2; each row then holds two
        // values, 2 <= 2, and gets the third appended. Setting b finds index 1 and overwrites it.
        qsizetype at = writes.keys.indexOf(key);
        if (at < 0) {
            writes.keys.append(key);
            at = writes.keys.size() - 1;
        }
        for (StoredValueWrites::Row &row : writes.rows) {
            if (row.values.size() <= at)
                row.values.append(canonical.value());
            else
                row.values[at] = canonical.value();
            // Previous values stay one per key where they were recorded; the added key's earlier
            // value is not known here, so an invalid one fills the place. An empty list stays
            // empty.
            if (!row.previous.isEmpty() && row.previous.size() <= at)
                row.previous.append(QVariant());
        }
    }
}

void ManagedObjectContext::absorbStoredValueWrites(const QString &entityName)
{
    auto lock = d->enter();
    const Model &model = *PersistentStoreCoordinator::Private::of(*d->coordinator).model;
    const EntityDescription *entity = model.entity(entityName);
    if (!entity)
        return;
    // Locked child towards root, absorbed root first: a child's objects load the values its ancestors
    // took, and its own newer writes go over them.
    std::vector<Private *> chain{d.get()};
    // The locks are collected so that the whole chain stays locked until the last context has
    // absorbed its writes, unlike chainHasChangesOf, which lets go of each ancestor before the
    // next.
    std::vector<std::unique_lock<ContextMutex>> locks;
    for (Private *ancestor = d->parentContext(); ancestor; ancestor = ancestor->parentContext()) {
        locks.emplace_back(ancestor->mutex);
        chain.push_back(ancestor);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        absorbStoredWrites(**it, entity);
}

void absorbStoredWrites(Private &d, const EntityDescription *entity)
{
    // Both lists keep the queue's order, so where two batches set the same value the later one
    // wins, and the batches of other entities stay queued as they were.
    std::vector<StoredValueWrites> kept;
    std::vector<StoredValueWrites> absorbed;
    for (StoredValueWrites &writes : d.storedWrites) {
        const bool matches = !entity || writes.entityName == entity->name();
        (matches ? absorbed : kept).push_back(std::move(writes));
    }
    d.storedWrites = std::move(kept);
    ObjectGraph graph(d);
    for (const StoredValueWrites &writes : absorbed) {
        for (const StoredValueWrites::Row &row : writes.rows) {
            // A write to a row whose object can't be had, or is deleted in this context, is
            // dropped with its batch.
            std::shared_ptr<ManagedObject> object = d.objectWithID(d.objects.resolveAlias(row.id));
            if (!object || object->isDeleted())
                continue;
            for (qsizetype k = 0; k < writes.keys.size(); ++k) {
                const QVariant &value = row.values[k];
                // Setting only values that differ keeps an object that already has them from being
                // marked as changed.
                if (object->value(writes.keys[k]) != value)
                    (void)graph.setValueForKey(object.get(), writes.keys[k], value);
            }
        }
    }
}

// Lists each store once, in the order the rows first name it.
QList<PersistentStore *> storesWrittenBy(const std::vector<StoredValueWrites> &writes)
{
    QList<PersistentStore *> stores;
    for (const StoredValueWrites &each : writes) {
        for (const StoredValueWrites::Row &row : each.rows) {
            if (!stores.contains(row.id.persistentStore()))
                stores << row.id.persistentStore();
        }
    }
    return stores;
}

Result<void> writeStoredRows(std::vector<StoredValueWrites> &writes)
{
    for (StoredValueWrites &each : writes) {
        // The entity is read from the first row, so there has to be one. That row speaks for all,
        // as writeStoredValues accepts only rows of the batch's entity.
        if (each.rows.isEmpty())
            continue;
        const EntityDescription *entity = each.rows.first().id.entity();
        const std::vector<const AttributeDescription *> attributes = attributesOf(entity, each.keys);
        QStringList assignments;
        for (const QString &key : each.keys)
            assignments << PersistentStore::quoted(key) + QStringLiteral(" = ?");
        // The version goes up in the same statement as the values, so a save that still expects
        // the old version notices that the row changed.
        assignments << QStringLiteral("\"Z_OPT\" = \"Z_OPT\" + 1");
        const QString table = PersistentStore::quoted(PersistentStore::tableName(entity));
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE \"Z_PK\" = ?").arg(table, assignments.join(QLatin1Char(',')));
        // Values are bound from slots, exactly as a save of the objects binds them.
        SlotValues scratch(&entity->slotLayout());
        // Rows by store, in their order.
        std::vector<std::pair<PersistentStore *, std::vector<qsizetype>>> byStore;
        // A statement belongs to one store's connection, so the rows are grouped first. Rows 0 and
        // 2 in store A and row 1 in B give A {0, 2} and B {1}.
        for (qsizetype r = 0; r < each.rows.size(); ++r) {
            PersistentStore *store = each.rows[r].id.persistentStore();
            auto it = std::find_if(byStore.begin(), byStore.end(), [store](const auto &e) { return e.first == store; });
            if (it == byStore.end())
                byStore.push_back({store, {r}});
            else
                it->second.push_back(r);
        }
        for (const auto &[store, indices] : byStore) {
            QString error;
            std::shared_ptr<SqliteStatement> statement = store->statement(sql, &error);
            if (!statement)
                return makeError(StoreError::Code::SqlFailed, error);
            std::vector<qsizetype> found;
            found.reserve(indices.size());
            for (const qsizetype r : indices) {
                StoredValueWrites::Row &row = each.rows[r];
                // A row that is gone keeps this 0, and applyWrittenRows skips it.
                row.version = 0;
                int position = 1;
                for (size_t k = 0; k < attributes.size(); ++k) {
                    const QVariant &value = row.values[qsizetype(k)];
                    const int slot = attributes[k]->slot;
                    scratch.set(slot, value);  // an invalid value sets the slot nil
                    statement->bindSlot(position++, scratch, slot);
                }
                // The position has moved past the values by now: with two keys they take
                // parameters 1 and 2, and the primary key takes 3.
                statement->bindInt64(position, row.id.primaryKey());
                statement->step();
                // The outcome is read before the reset, which readies the statement for the next
                // row.
                const bool failed = statement->failed();
                const QString message = statement->errorMessage();
                const int changed = failed ? 0 : statement->changes();
                statement->reset();
                if (failed)
                    return makeError(StoreError::Code::SqlFailed, message);
                if (changed == 1)  // else the row went meanwhile
                    found.push_back(r);
            }
            // Their entries in the rows' order, a few hundred per statement.
            std::vector<std::pair<qint64, const QString *>> logged;
            logged.reserve(found.size());
            for (const qsizetype r : found)
                logged.emplace_back(each.rows[r].id.primaryKey(), &each.rows[r].recordName);
            if (auto entries = appendChangeLogEntries(*store, ChangeLogEntry::Kind::Updated, entity, logged); !entries)
                return entries;
            // The rows' new versions, read together: the objects that take the values need them.
            QHash<qint64, qint64> versions;
            versions.reserve(qsizetype(found.size()));
            const QString head = QStringLiteral("SELECT \"Z_PK\", \"Z_OPT\" FROM %1 WHERE \"Z_PK\" IN (").arg(table);
            if (auto read = store->selectByKeys(
                    head, found.size(), [&](size_t i) { return each.rows[found[i]].id.primaryKey(); },
                    [&](const SqliteStatement &row) { versions.insert(row.int64(0), row.int64(1)); });
                !read)
                return read;
            // Versions are read after all updates of the group, so a row named twice in it gets
            // its final version both times: from 4, both entries hold 6.
            for (const qsizetype r : found)
                each.rows[r].version = versions.value(each.rows[r].id.primaryKey(), 0);
        }
    }
    return {};
}

void applyWrittenRows(Private &d, const std::vector<StoredValueWrites> &writes,
                      ObjectsDidChangeNotification &notification)
{
    for (const StoredValueWrites &each : writes) {
        if (each.rows.isEmpty())
            continue;
        const EntityDescription *entity = each.rows.first().id.entity();
        const std::vector<const AttributeDescription *> attributes = attributesOf(entity, each.keys);
        for (const StoredValueWrites::Row &row : each.rows) {
            // Version 0 means the row was not written, so the object must not take its values.
            if (row.version == 0)
                continue;
            std::shared_ptr<ManagedObject> object = d.objects.object(d.objects.resolveAlias(row.id));
            if (!object)
                continue;
            auto &state = internals(object);
            // An object that already has a newer version keeps it; an equal version still takes
            // the values.
            if (state.state == State::Inserted || row.version < state.version)
                continue;
            QVariantMap oldValues;
            for (size_t k = 0; k < attributes.size(); ++k) {
                const int slot = attributes[k]->slot;
                // The slot has to be loaded before it is read below as the old value.
                if (state.unloadedSlots.contains(slot))
                    d.loadUnloadedSlots(object.get());
                oldValues.insert(each.keys[qsizetype(k)], state.values[size_t(slot)]);
                const QVariant &value = row.values[qsizetype(k)];
                // An unsaved change stays visible while the committed value beneath it moves on.
                // Example: committed 1, changed here to 5, written 3: the object still shows 5,
                // its committed value becomes 3, and 5 is reported as the old value.
                const bool locallyChanged = state.change() && state.change()->changedSlots[size_t(slot)];
                if (!locallyChanged)
                    state.values.set(slot, value);  // an invalid value sets the slot nil
                if (state.change())
                    state.change()->committed.set(slot, value);
            }
            // With the written row's version, the object's next version-guarded update matches the
            // row again.
            state.version = row.version;
            // The values are those of the written row only where this context read the whole row before.
            state.committedIsStoredRow = state.committedIsStoredRow && state.state != State::Inserted;
            notification.updatedObjects.append(object);
            notification.changedKeys.insert(row.id, each.keys);
            notification.oldValues.insert(row.id, oldValues);
        }
    }
}

}  // namespace store
