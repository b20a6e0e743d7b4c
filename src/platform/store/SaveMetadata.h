#pragma once

#include "platform/store/StoreError.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace store {

class PersistentStore;
class PersistentStoreCoordinator;

// Text values kept in a store file beside its objects (table Z_SAVEMETA: key, value), written by a root
// context's save in that save's own transaction, so that they are committed exactly when the objects
// they describe are. Sync keeps its change tokens, the service's change tag of each record and the
// installation's device ID here.
//
// A save may also settle change-log entries (ChangeLog.h) in the same transaction: the entries listed
// by token, and with `settlesOwnChanges` every entry the save itself appends to this store, for saves
// that write changes which came from elsewhere and so are no local change to be sent anywhere.
struct SaveMetadata {
    PersistentStore *store = nullptr;
    QMap<QString, std::optional<QString>> values;  // key → new value; none removes the key
    QList<qint64> settledChangeTokens;
    bool settlesOwnChanges = false;

    bool isEmpty() const { return values.isEmpty() && settledChangeTokens.isEmpty() && !settlesOwnChanges; }
};

// The value kept under `key` in the store, none when there is none. Takes the coordinator's store lock.
Result<std::optional<QString>> readSaveMetadata(PersistentStoreCoordinator &coordinator, PersistentStore *store,
                                                const QString &key);
// Every key beginning with `prefix` (the empty prefix: all) with its value.
Result<QHash<QString, QString>> readSaveMetadataWithPrefix(PersistentStoreCoordinator &coordinator,
                                                           PersistentStore *store, const QString &prefix);

}  // namespace store
