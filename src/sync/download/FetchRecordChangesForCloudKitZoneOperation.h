#pragma once

#include "platform/cloud/Database.h"
#include "platform/foundation/Operation.h"
#include "sync/download/FetchedChanges.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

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
// waits for the service; cancelling stops what is on its way. The zone of the library mirroring
// (cloud::kLibraryMirrorZoneName), changed or deleted, is skipped. A push that named the changed
// zones (Dependencies::hintedZones) spares the database's feed. A zone fetch that delivers no record for the current
// stall wait is cancelled and made again from the stored tokens (what it had delivered comes again).
// Every stall counts once toward `stalls()`.
class FetchRecordChangesForCloudKitZoneOperation : public foundation::Operation {
public:
    struct Dependencies {
        std::shared_ptr<cloud::ServiceTransport> transport;
        store::PersistentStoreCoordinator *coordinator = nullptr;
        store::PersistentStore *store = nullptr;  // where the tokens are kept: the store the fetch is written into
        QString accountScope;
        int zoneResultsLimit = 0;  // records per page of a zone feed; 0: the service's default
        // Where the bytes of the changed records' assets are downloaded to (the folder the record
        // writer reads them from); empty: assets come as their hash only.
        QString assetFolder;
        // How long a zone fetch may go without a record before it is cancelled and asked again from the
        // stored tokens: each stall takes the next wait, the last one over and over.
        std::vector<std::chrono::milliseconds> stallWaits = {std::chrono::seconds(30), std::chrono::seconds(60),
                                                             std::chrono::seconds(690), std::chrono::seconds(120)};
        // Only this zone's feed, without the database's (a store mirrored into a zone of its own); a
        // zone the service does not have yet brings nothing, which is no failure. None: every changed
        // zone of the database.
        std::optional<cloud::RecordZoneID> zone = std::nullopt;
        // This installation's device ID: the records it wrote itself (which the save keeps as they are
        // here) come without their assets' bytes. Empty: every record's assets are downloaded.
        QString deviceID = {};
        // The zones a push named as changed: only their feeds are read, not the database's, whose token
        // stays where it was (a later pull still lists every zone changed since it, so a lost push
        // costs nothing). When that read fails, the database's feed is read instead, as without them.
        // None: the database's feed says which zones changed.
        std::optional<QList<cloud::RecordZoneID>> hintedZones = std::nullopt;
        // With `zone`: each page of its feed, once the page's token is reached, is handed over here
        // (on the network thread) instead of being kept for result(): the changes since the page before
        // and the page's token, a complete step of the feed, sound to apply with its token whatever the
        // fetch meets later. result()'s zone then holds what was not handed over. Pages of a fetch
        // from the beginning are handed over only with `handPagesFromScratch` (the caller has nothing
        // to remove after it); otherwise that fetch is kept whole, as without a receiver, so the removal
        // of what the service no longer has sees all of it.
        std::function<void(FetchedZone page)> pageReached = {};
        bool handPagesFromScratch = false;
    };

    FetchRecordChangesForCloudKitZoneOperation(Dependencies dependencies, cloud::DatabaseScope database);

    cloud::DatabaseScope database() const { return m_database; }
    // After the operation finished.
    FetchedChanges result() const;
    int stalls() const { return m_stalls.load(); }

protected:
    void main() override;
    void cancelled() override;

private:
    // Runs one service operation and waits for it; false when this operation was cancelled meanwhile.
    bool runAndWait(const std::shared_ptr<cloud::CloudOperation> &operation);
    std::optional<QString> storedToken(const QString &key) const;
    // The error says only that the fixed zone (Dependencies::zone) is not on the service yet.
    bool isMissingFixedZone(const cloud::CloudError &error) const;
    void fetchDatabase(FetchedChanges &changes, QList<cloud::RecordZoneID> &changedZones);
    // The feeds of the hinted zones alone; false (nothing of it kept) when they could not be read.
    bool fetchHintedZones(FetchedChanges &changes);
    // One attempt; false when it stalled (nothing of it kept).
    bool fetchZonesOnce(FetchedChanges &changes, const QList<cloud::RecordZoneID> &zones);
    void fetchZones(FetchedChanges &changes, const QList<cloud::RecordZoneID> &zones);

    Dependencies m_dependencies;
    cloud::DatabaseScope m_database;
    SyncMetadataKeys m_keys;
    std::size_t m_stallIndex = 0;  // into stallWaits; grows with each stall, never past the last
    std::atomic<int> m_stalls{0};
    mutable std::mutex m_mutex;
    FetchedChanges m_result;                           // Guarded by `m_mutex`.
    std::shared_ptr<cloud::CloudOperation> m_current;  // Guarded by `m_mutex`.
};

}  // namespace cloudsync
