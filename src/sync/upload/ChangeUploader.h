#pragma once

#include "platform/cloud/RecordZoneID.h"
#include "sync/upload/UploadResult.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class Operation;
class UserDefaults;
}  // namespace foundation
namespace persistence {
class PersistenceManager;
}
namespace store {
class PersistentStore;
}

namespace cloudsync {

class UploadProblemPresenter;

// Uploads what a store's change log holds to the record service, zone "myZone": new and changed objects
// as records, deleted ones as deletions, and acknowledges each change log entry once the service took
// its change. It never goes by a time stamp, so a change whose upload failed stays pending however many
// later ones succeed, and a change made just before the program quit is uploaded by the next start.
//
// One run, in this order:
//  1. Nothing is sent while sync is off (SyncDisabled).
//  2. The pending entries are folded per object (PendingChanges.h). Changes that came from the service
//     are acknowledged at once: they never travel back.
//  3. Objects inserted since the last upload become new records. For objects only updated, the local
//     values are written onto the service's version (removed values included): in the private database
//     the version whose change tag this store kept from its last upload or download of the record, else
//     the service's record fetched first. A record the service no longer has was deleted on another
//     machine and is not created again (the fetch misses it, or the save under its tag is refused as
//     unknown). A fetch that fails stops the run: it never counts as an upload.
//  4. Deleted objects become deletions, named by their tombstone's record ID (zone and owner) or, for
//     stores without tombstones, by their record name in the user's own zone.
//  5. Asset files go first, then the records, parents first, in batches of at most 200 items and
//     1,398,101 bytes, saved with the changed-keys policy, each batch atomic. Each batch the service
//     took acknowledges its entries at once.
//  6. A batch refused as too large is sent again in halves. A record the service refuses for itself
//     (its item error, or alone in a batch it refuses) is set aside: its entries stay, the others go
//     on, and the user is told once. An edit refused as unknown (the record, of the version of step 3, was
//     deleted since on another machine) is dropped as in step 3, not set aside. A zone of another
//     account that the service no longer knows for this one (at the fetch of step 3 or at a save) means
//     that share ended: what this store holds of that owner goes as a download of the deleted zone
//     removes it (no tombstones, the user told), the changes in it are done with, and the run goes on
//     without a failure. Connection and service errors stop the run with nothing
//     acknowledged after them. A batch's entries are acknowledged in one save (author sync) with the
//     change tags the service gave its records (see Dependencies::accountScope).
//  7. Confirmed deletions clear their tombstones; a database whose changes all went (nothing set aside)
//     gets its last-upload time stamp ("LastCloudKitSyncTimestamp_private" / "_shared").
//
// Runs are serialised; call from a worker thread (the sync queue), never the main thread: a run waits
// for the network.
class ChangeUploader {
public:
    struct Dependencies {
        persistence::PersistenceManager *manager = nullptr;  // must outlive the uploader
        std::shared_ptr<cloud::ServiceTransport> transport;
        QString deviceID;     // written into every record
        QString assetFolder;  // the program's own temporary folder, for asset files on their way
        std::function<bool()> isSyncEnabled;  // none: on
        foundation::UserDefaults *defaults = nullptr;  // last-upload time stamps; none: not written
        UploadProblemPresenter *presenter = nullptr;   // none: nobody is told
        // The account scope of the sync state kept in the store (CloudKitManager::accountScope). Given,
        // the acknowledging save of each batch also keeps the service's change tag of every record it
        // saved (and forgets those of records it deleted), so the download knows which version a later
        // local change was made on. None: no tags are kept.
        std::function<QString()> accountScope;
        // The one zone of the private database every change goes to, whatever its object's owner, with
        // its references pointing into it; deletions are named by record name there (no tombstones are
        // read or cleared). For a store mirrored into a zone of its own. None: each object's own zone.
        std::optional<cloud::RecordZoneID> zone = std::nullopt;
    };

    explicit ChangeUploader(Dependencies dependencies);
    ~ChangeUploader();
    ChangeUploader(const ChangeUploader &) = delete;
    ChangeUploader &operator=(const ChangeUploader &) = delete;

    // Uploads every pending entry of `store` and calls `completion` with the outcome, on this thread,
    // before returning. With `onlyDatabase`, only that database's changes go; the others stay pending
    // (a full sync uploads each database after its own download, so only what won it goes).
    void uploadPendingChanges(store::PersistentStore *store, const UploadCompletion &completion,
                              std::optional<cloud::DatabaseScope> onlyDatabase = std::nullopt);
    UploadResult uploadPendingChanges(store::PersistentStore *store,
                                      std::optional<cloud::DatabaseScope> onlyDatabase = std::nullopt);
    // Every synced object of `store` as a new record, besides what its change log holds: for a zone the
    // service no longer has (deleted elsewhere) while this store still holds the library. What the log
    // held is acknowledged as an upload acknowledges it.
    UploadResult exportEverything(store::PersistentStore *store);

    // Stops a run on its way (its result: OperationCancelled, nothing more acknowledged) and every later
    // one. For quitting.
    void cancel();

private:
    struct Run;
    friend struct Run;
    UploadResult upload(store::PersistentStore *store, std::optional<cloud::DatabaseScope> onlyDatabase, bool everything);

    Dependencies m_dependencies;
    // The run's network operation on its way, for cancel(); one at a time.
    std::mutex m_runningMutex;
    std::shared_ptr<foundation::Operation> m_running;  // Guarded by `m_runningMutex`.
    std::atomic<bool> m_cancelled{false};
    std::mutex m_runMutex;  // one run at a time
    // Objects set aside in this process, by store, entity and primary key, with the newest token of
    // theirs at that moment: skipped until a newer change of theirs arrives. Guarded by `m_runMutex`.
    QHash<QString, qint64> m_setAside;
    QHash<QString, SetAsideRecord> m_setAsideRecords;  // Guarded by `m_runMutex`.
};

}  // namespace cloudsync
