#pragma once

#include "platform/cloud/Database.h"
#include "platform/cloud/RecordZoneID.h"
#include "sync/chains/UploadStep.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cloud {
struct PushHint;
}
namespace foundation {
class Operation;
}
namespace persistence {
class PersistenceManager;
}

namespace cloudsync {

class CloudKitManager;

// The chains of sync operations on the sync manager's queue (one operation at a time), and the routing
// of pushes to them. The manager owns the queue and the switches; this builds on it.
//
//   full sync of one database:  fetch → save (reconciled) → upload step → done
//   pull (a push):              fetch → save (reconciled) → the caller's follow-up
//
// Rules:
//  (1) Every entry point checks the sync switch and that the account is accessible, and queues nothing
//      (and sends nothing) when either is off.
//  (2) A failed fetch, or a save that failed, stops its chain: nothing of the fetch is applied, the
//      upload step does not run, the chain reports failure, and the database is not marked as synced
//      ("uploadfailed…" stays set, so the next chance runs a full sync).
//  (3) The pull path reconciles against the pending local changes like the full sync, so an edit saved
//      while the packager counts down survives a push that arrives meanwhile.
//  (4) The full sync uploads after its download, so what it sends is exactly what won: local changes
//      that lost were acknowledged by the save, records the server deleted were deleted here.
class SyncChains {
public:
    struct Dependencies {
        CloudKitManager *manager = nullptr;
        persistence::PersistenceManager *persistence = nullptr;
        QString assetFolder;
        UploadStep upload;  // none: the full sync only downloads
        int zoneResultsLimit = 0;  // records per page of a zone feed; 0: the service's default
        // Told (on the sync queue) when a pull found the library mirroring's zone changed or deleted in
        // the database's feed (or named by the push), once the pull's save is done; none: not told.
        std::function<void()> libraryMirrorChanged = {};
    };

    explicit SyncChains(Dependencies dependencies);

    // A full sync of the private database, then of the shared one. `completion` (any thread) says
    // whether both chains got through. False, with nothing queued and no completion, when refused (1).
    bool performFullSync(std::function<void(bool succeeded)> completion = {});
    // The pull chain of the database; `followUp` runs after it. False when refused (1). Given the zones a
    // push named, the pull reads their feeds alone (the database's only when that fails).
    bool fetchChangesForNotification(cloud::DatabaseScope database, std::shared_ptr<foundation::Operation> followUp,
                                     std::function<void(bool succeeded)> completion = {},
                                     std::optional<QList<cloud::RecordZoneID>> hintedZones = std::nullopt);
    // A push: "private-changes" pulls the private database, "shared-changes" the shared one, from the
    // zones the hint names when it names them; anything else does nothing. True when a chain was queued;
    // `completion` (any thread) then says whether the pull got through.
    bool handlePush(const cloud::PushHint &hint, std::function<void(bool succeeded)> completion = {});

    // The full-sync chain of one database after `previous` (may be null); returns its last operation.
    // Queues unconditionally: callers check the switch.
    std::shared_ptr<foundation::Operation> addFullSyncOperations(const std::shared_ptr<foundation::Operation> &previous,
                                                                 cloud::DatabaseScope database,
                                                                 std::function<void(bool)> done);
    std::shared_ptr<foundation::Operation> addChangeOperationsForZone(cloud::DatabaseScope database,
                                                                      const std::shared_ptr<foundation::Operation> &previous,
                                                                      std::function<void(bool)> done,
                                                                      std::optional<QList<cloud::RecordZoneID>> hintedZones = std::nullopt);

private:
    bool mayRun() const;
    struct Links;
    std::shared_ptr<Links> addDownload(cloud::DatabaseScope database, const std::shared_ptr<foundation::Operation> &previous,
                                       std::optional<QList<cloud::RecordZoneID>> hintedZones = std::nullopt);

    Dependencies m_dependencies;
};

}  // namespace cloudsync
