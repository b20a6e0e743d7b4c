// Internal to platform/store: values written straight into saved rows (StoredValueWrites.h).
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <QList>

#include <vector>

namespace store {

// The stores the writes touch.
QList<PersistentStore *> storesWrittenBy(const std::vector<StoredValueWrites> &writes);

// Writes the rows into their stores inside a root save's transaction, one prepared statement per entity
// and set of keys stepped per row, each written row with its change-log entry; sets each row's new
// version, read back a few hundred rows per query (0 for a row that is gone). Called under the store
// lock.
Result<void> writeStoredRows(std::vector<StoredValueWrites> &writes);

// Turns the context's queued writes of the entity (all entities with none) into changes of its objects,
// loaded in the context, and drops them: what reads the rows through the context sees the values then.
// Callers hold the context's lock.
void absorbStoredWrites(ManagedObjectContext::Private &d, const EntityDescription *entity);

// Brings the objects a context holds in line with rows written by a save (their unsaved changes kept
// over the new values, rows older than the object's version left alone), and names each such object in
// the notification with its changed keys and old values.
void applyWrittenRows(ManagedObjectContext::Private &d, const std::vector<StoredValueWrites> &writes,
                      ObjectsDidChangeNotification &notification);

}  // namespace store
