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
    // The transaction author of the save that made the change (ManagedObjectContext::setTransactionAuthor);
    // empty when the save named none, for changes written outside a context's save (stored-value writes,
    // batch deletes) and for entries written before the log kept authors.
    QString author;
};

// The change log of one store: every save (and batch delete) appends, in its own transaction, one entry
// per object it inserted, updated or deleted in that store, so a rolled-back save leaves none. A reader
// that has carried changes elsewhere (the upload to the record service) acknowledges them entry by entry. Kept in
// the store file (table Z_CHANGELOG) until trimmed. Thread-safe: every call takes the coordinator's
// store lock.
class ChangeLog {
public:
    ChangeLog(PersistentStoreCoordinator &coordinator, PersistentStore *store);

    // The entries after `token`, oldest first; at most `limit` (0: all). `entriesAfter(0)` is every
    // entry not yet acknowledged (nor trimmed).
    Result<QList<ChangeLogEntry>> entriesAfter(qint64 token, int limit = 0) const;
    // Removes exactly the entries with these tokens, in one transaction; tokens of no entry are ignored.
    // Their tokens are never given out again, and the other entries stay as they are, however old, so
    // an entry whose upload failed stays pending after later ones were acknowledged. On an error none
    // is removed.
    Result<void> acknowledge(const QList<qint64> &tokens);
    // The token of the newest entry ever written (0 when none was); entries up to it can be trimmed.
    Result<qint64> currentToken() const;
    // Removes the entries up to and including `token`; later entries keep their tokens.
    Result<void> trim(qint64 throughToken);

private:
    PersistentStoreCoordinator &m_coordinator;
    PersistentStore *m_store;
};

}  // namespace store
