#pragma once

#include "persistence/model/PersistenceError.h"
#include "platform/cloud/Database.h"
#include "sync/download/ChangeReconciler.h"
#include "sync/download/FetchedChanges.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace persistence {
class PersistenceManager;
}
namespace store {
class PersistentStore;
}

namespace cloudsync {

// Writes one completed fetch into the "Shared" store (or the store given, for a store mirrored into a
// zone of its own), reconciled with the local changes not yet
// acknowledged (ChangeReconciler), in ONE save of a root context authored as sync:
//   - the server records that win, parents first (folders and folder groups by their parent links);
//   - the deletions: of records deleted on the server, of what lies in a shared zone the user lost
//     (that owner's objects of the "Shared" store, nothing else), and after a fetch from the beginning
//     of the zone's objects that were on this account's service before (they have a base tag) and that
//     the service no longer sent;
//   - the change tokens the fetch reached and each record's new base tag (SyncMetadataKeys);
//   - the acknowledgement of the local changes that lost, and of the change-log entries this save
//     itself makes (what comes from the service is no local change to send back).
// So the tokens are committed exactly with the records they cover: a failure leaves neither, and the
// next fetch asks again from the old tokens. A save that meets a concurrent local save of the same
// objects is decided again from the start (a few times), so an edit saved meanwhile is never
// overwritten unseen. Own records (this installation's device ID) are not applied.
//
// Records that fail the record mapping's checks are skipped with a console line. The fetch must have
// no error (the caller applies nothing of a failed fetch). The files the changes' assets were
// downloaded into (those inside the asset folder) are removed before write returns, whether it saved
// or not. Synchronous; any thread.
class ServerRecordWriter {
public:
    struct Dependencies {
        persistence::PersistenceManager *manager = nullptr;
        QString deviceID;
        QString accountScope;
        QString assetFolder;  // the program's own temporary folder (asset files)
        // The store written into, whose change log and tokens are read; none: the "Shared" store.
        store::PersistentStore *store = nullptr;
    };

    struct Outcome {
        ChangeReconciler::Plan plan;  // of the last attempt; the zones' plans merged
        int applied = 0;
        int deleted = 0;
        // The titles of the shared notes and folders that went with a shared zone the user lost (the
        // tops of what was removed: the share roots), except those the same fetch brought back.
        QStringList endedShares;
    };

    // Posted once a save removed what a lost shared zone held, by the persistence manager written into,
    // with "titles" (the outcome's endedShares). Posted on the writing thread.
    static QString sharesEndedNotification();

    explicit ServerRecordWriter(Dependencies dependencies);

    persistence::Result<Outcome> write(cloud::DatabaseScope database, const FetchedChanges &changes);

private:
    Dependencies m_dependencies;
};

}  // namespace cloudsync
