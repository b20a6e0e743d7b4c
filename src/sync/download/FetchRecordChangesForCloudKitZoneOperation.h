#pragma once

#include "platform/cloud/Database.h"
#include "platform/foundation/Operation.h"
#include "sync/download/FetchedChanges.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace cloud {
class CloudOperation;
class ServiceTransport;
}  // namespace cloud

namespace store {
class PersistentStore;
class PersistentStoreCoordinator;
}  // namespace store

namespace cloudsync {

// Downloads what changed in one database since the tokens the "Shared" store keeps (SyncMetadataKeys):
// the changed and deleted zones, then the changes of every changed zone. It stores nothing: the tokens
// it reaches travel with the changes (FetchedChanges) to the save that applies them, which commits both
// in one transaction, so a token never gets ahead of the records it covers.
//
// An expired token (code 21) of the database or of a zone is dropped and that feed fetched again from
// the beginning, once per run; what an expired zone had delivered is dropped with it, since the fetch
// from the beginning sends everything again. Any other failure (the service unreachable, or gone in the
// middle) ends the run with `error` set; the chain then applies nothing of it. Synchronous: `main`
// waits for the service; cancelling stops what is on its way. The zone of the platform's own mirroring
// ("com.apple.coredata.cloudkit.zone") is skipped.
class FetchRecordChangesForCloudKitZoneOperation : public foundation::Operation {
public:
    struct Dependencies {
        std::shared_ptr<cloud::ServiceTransport> transport;
        store::PersistentStoreCoordinator *coordinator = nullptr;
        store::PersistentStore *sharedStore = nullptr;
        QString accountScope;
        int zoneResultsLimit = 0;  // records per page of a zone feed; 0: the service's default
    };

    FetchRecordChangesForCloudKitZoneOperation(Dependencies dependencies, cloud::DatabaseScope database);

    cloud::DatabaseScope database() const { return m_database; }
    // After the operation finished.
    FetchedChanges result() const;

protected:
    void main() override;
    void cancelled() override;

private:
    // Runs one service operation and waits for it; false when this operation was cancelled meanwhile.
    bool runAndWait(const std::shared_ptr<cloud::CloudOperation> &operation);
    std::optional<QString> storedToken(const QString &key) const;
    void fetchDatabase(FetchedChanges &changes, QList<cloud::RecordZoneID> &changedZones);
    void fetchZones(FetchedChanges &changes, const QList<cloud::RecordZoneID> &zones);

    Dependencies m_dependencies;
    cloud::DatabaseScope m_database;
    SyncMetadataKeys m_keys;
    mutable std::mutex m_mutex;
    FetchedChanges m_result;                           // Guarded by `m_mutex`.
    std::shared_ptr<cloud::CloudOperation> m_current;  // Guarded by `m_mutex`.
};

}  // namespace cloudsync
