// Internal to platform/store: appending to a store's change log inside a save's transaction.
#pragma once

#include "platform/store/ChangeLog.h"
#include "platform/store/StoreError.h"

#include <QString>

#include <utility>
#include <vector>

namespace store {

class EntityDescription;
class PersistentStore;
class SlotValues;

// Appends one entry; the record name is read from `values` when the entity has a `recordName` string
// attribute. `author`: the change's transaction author (empty: none). Called inside the save's
// transaction, under the store lock.
Result<void> appendChangeLogEntry(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                  qint64 primaryKey, const SlotValues *values, const QString &author = {});
// The same with the record name given (a null string: none).
Result<void> appendChangeLogEntry(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                  qint64 primaryKey, const QString &recordName, const QString &author);
// Entries of one kind and entity for many rows (primary key, record name), in their order: the same
// entries and tokens as appending them one by one, a few hundred written by each statement.
Result<void> appendChangeLogEntries(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                    const std::vector<std::pair<qint64, const QString *>> &rows);
// The slot of the entity's `recordName` string attribute, or -1.
int recordNameSlot(const EntityDescription *entity);

}  // namespace store
