#pragma once

#include "persistence/model/PersistenceError.h"
#include "platform/cloud/Database.h"
#include "sync/download/ChangeReconciler.h"
#include "sync/download/FetchedChanges.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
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

    // The same write in steps, for writes that follow each other, so that one is decided while the
    // one before it is saved. `heldBack`: the record names that save writes, not committed yet.
    // prepare() reads what the records are decided against, all but the records `heldBack` names;
    // apply() applies what was read, in memory only, so that save may run meanwhile on another
    // thread (a record whose parent `heldBack` names is applied without its link); save(), once that
    // save committed, decides the records left out from fresh reads, links the parents left out, and
    // saves the whole as write() saves it (a merge conflict decides it again from the start). A write
    // that removes objects (a lost zone, a fetch from the beginning) is decided whole by save() when
    // anything is held back. `changes` must stay until save() returned; the steps in this order, on
    // one thread at a time. `committed` runs on the saving thread as soon as the store committed the
    // write (the objects are brought in line and the files removed after it), never when it failed:
    // the write after it may be read for from then on.
    struct Prepared;
    std::shared_ptr<Prepared> prepare(cloud::DatabaseScope database, const FetchedChanges &changes, const QSet<QString> &heldBack);
    void apply(Prepared &prepared);
    persistence::Result<Outcome> save(const std::shared_ptr<Prepared> &prepared, const std::function<void()> &committed = {});
    // The record names the prepared write brings or deletes: what the write after it holds back.
    static QSet<QString> namesOf(const Prepared &prepared);

private:
    store::PersistentStore *writtenStore() const;
    void readPass(Prepared &prepared, const FetchedChanges &changes);
    void applyPass(Prepared &prepared);
    void settle(Prepared &prepared);
    persistence::Result<Outcome> commit(Prepared &prepared, const std::function<void()> &committed);
    persistence::Result<Outcome> write(cloud::DatabaseScope database, const FetchedChanges &changes, int firstAttempt,
                                       const std::function<void()> &committed);

    Dependencies m_dependencies;
};

}  // namespace cloudsync
