#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QString>

namespace store {

class PersistentStore;
class PersistentStoreCoordinator;

// One change a save made to a store.
struct ChangeLogEntry {
    enum class Kind { Inserted = 1, Updated = 2, Deleted = 3 };

    qint64 token = 0;  // increases with every entry of the store, never reused
    Kind kind = Kind::Inserted;
    ObjectID objectID;  // invalid when the model no longer has the entity
    QString entityName;
    QString recordName;  // the object's `recordName` attribute when its entity has one, else empty
};

// The change log of one store: every save (and batch delete) appends, in its own transaction, one entry
// per object it inserted, updated or deleted in that store, so a rolled-back save leaves none. Kept in
// the store file (table Z_CHANGELOG) until trimmed. Thread-safe: every call takes the coordinator's
// store lock.
class ChangeLog {
public:
    ChangeLog(PersistentStoreCoordinator &coordinator, PersistentStore *store);

    // The entries after `token` (0: from the first kept), oldest first; at most `limit` (0: all).
    Result<QList<ChangeLogEntry>> entriesAfter(qint64 token, int limit = 0) const;
    // The token of the newest entry ever written (0 when none was); entries up to it can be trimmed.
    Result<qint64> currentToken() const;
    // Removes the entries up to and including `token`; later entries keep their tokens.
    Result<void> trim(qint64 throughToken);

private:
    PersistentStoreCoordinator &m_coordinator;
    PersistentStore *m_store;
};

}  // namespace store
