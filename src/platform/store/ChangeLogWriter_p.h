// Internal to platform/store: appending to a store's change log inside a save's transaction.
#pragma once

#include "platform/store/ChangeLog.h"
#include "platform/store/StoreError.h"

namespace store {

class EntityDescription;
class PersistentStore;
class SlotValues;

// Appends one entry; the record name is read from `values` when the entity has a `recordName` string
// attribute. Called inside the save's transaction, under the store lock.
Result<void> appendChangeLogEntry(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                  qint64 primaryKey, const SlotValues *values);
// The same with the record name given (a null string: none).
Result<void> appendChangeLogEntry(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                  qint64 primaryKey, const QString &recordName);
// The slot of the entity's `recordName` string attribute, or -1.
int recordNameSlot(const EntityDescription *entity);

}  // namespace store
