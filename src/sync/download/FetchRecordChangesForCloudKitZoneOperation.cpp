/*
 * Runs one download of a database's changes on the calling thread, waiting for each service
 * operation in turn. main() picks the source: the fixed zone, the hinted zones, or the database's
 * feed, which also serves when the hinted zones fail. The zones found go through fetchZones(),
 * which repeats fetchZonesOnce() until an attempt does not stall. Everything gathers in a local
 * FetchedChanges that becomes m_result at the end, so result() is empty until then. The mutex
 * guards that result and the operation under way, which cancelled() reaches from outside.
 */
#include "sync/download/FetchRecordChangesForCloudKitZoneOperation.h"

#include "sync/download/StallCountdown.h"

#include "platform/cloud/FetchDatabaseChangesOperation.h"
#include "platform/cloud/FetchRecordZoneChangesOperation.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/SaveMetadata.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <utility>

namespace cloudsync {

namespace {

// The zone the mirroring of the "Cloud" store keeps, with a change feed of its own; not this fetch's.
bool isLibraryMirrorZone(const cloud::RecordZoneID &zone)
{
    return zone.zoneName == QLatin1String(cloud::kLibraryMirrorZoneName);
}

// Name and owner together, as zones of different owners may share a name: zone "A" of owner "B"
// gives "A/B".
QString zoneKey(const cloud::RecordZoneID &zone)
{
    return zone.zoneName + QLatin1Char('/') + zone.ownerName;
}

}  // namespace

// The keys are built from the member's accountScope, not the parameter's, which has been moved
// from by then; this relies on m_dependencies being declared before m_keys.
FetchRecordChangesForCloudKitZoneOperation::FetchRecordChangesForCloudKitZoneOperation(Dependencies dependencies,
                                                                                       cloud::DatabaseScope database)
    : m_dependencies(std::move(dependencies)), m_database(database), m_keys(m_dependencies.accountScope)
{
    setName(QStringLiteral("FetchRecordChangesForCloudKitZoneOperation"));
}

FetchedChanges FetchRecordChangesForCloudKitZoneOperation::result() const
{
    std::lock_guard lock(m_mutex);
    return m_result;
}

std::optional<QString> FetchRecordChangesForCloudKitZoneOperation::storedToken(const QString &key) const
{
    auto read = store::readSaveMetadata(*m_dependencies.coordinator, m_dependencies.store, key);
    // A token that cannot be read counts as no token, so the feed is fetched from the beginning:
    // more is downloaded, but no change is missed.
    if (!read) {
        qWarning().noquote() << "Reading a change token failed: " + read.error().message;
        return std::nullopt;
    }
    return read.value();
}

bool FetchRecordChangesForCloudKitZoneOperation::runAndWait(const std::shared_ptr<cloud::CloudOperation> &operation)
{
    {
        // The check and the assignment share one lock, so cancelled() cannot read m_current
        // between them and miss the operation about to start.
        std::lock_guard lock(m_mutex);
        if (isCancelled())
            return false;
        m_current = operation;
    }
    operation->start();
    operation->waitUntilFinished();
    std::lock_guard lock(m_mutex);
    m_current.reset();
    return !isCancelled();
}

void FetchRecordChangesForCloudKitZoneOperation::cancelled()
{
    // The copy keeps the operation alive even if runAndWait() lets go of it meanwhile, and
    // cancel() is called without the lock, which runAndWait() needs in order to finish.
    std::shared_ptr<cloud::CloudOperation> current;
    {
        std::lock_guard lock(m_mutex);
        current = m_current;
    }
    if (current)
        current->cancel();
}

void FetchRecordChangesForCloudKitZoneOperation::main()
{
    qInfo("FetchRecordChangesForCloudKitZoneOperation.main()");
    FetchedChanges changes;
    QList<cloud::RecordZoneID> changedZones;
    // A fixed zone wins over hinted ones. When fetchHintedZones() returns true, changedZones stays
    // empty, so the zones it has already read are not fetched again below.
    if (m_dependencies.zone)
        changedZones = {*m_dependencies.zone};
    else if (!m_dependencies.hintedZones || !fetchHintedZones(changes))
        fetchDatabase(changes, changedZones);
    if (!changes.error && !isCancelled() && !changedZones.isEmpty())
        fetchZones(changes, changedZones);
    // The steps above return without an error when they are cancelled. Setting one here keeps a
    // run that was cut short from passing for a complete fetch that found nothing.
    if (isCancelled() && !changes.error)
        changes.error = cloud::CloudError{cloud::ErrorCode::OperationCancelled, QStringLiteral("The fetch was cancelled"), {}, {}};
    int records = 0;
    int deletions = 0;
    // Counts only what is kept for result(); pages already given to pageReached are not in these
    // numbers.
    for (const FetchedZone &zone : changes.zones) {
        for (const ServerChange &change : zone.changes)
            (change.isDeletion() ? deletions : records) += 1;
    }
    qInfo().noquote() << QStringLiteral("FetchRecordsChanged %1 %2").arg(records).arg(deletions);
    std::lock_guard lock(m_mutex);
    m_result = std::move(changes);
}

void FetchRecordChangesForCloudKitZoneOperation::fetchDatabase(FetchedChanges &changes,
                                                               QList<cloud::RecordZoneID> &changedZones)
{
    std::optional<QString> token = storedToken(m_keys.databaseToken(m_database));
    // At most twice: once from the stored token and, when it expired, once from the beginning.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The handlers below write to locals of this pass by reference, which holds because
        // runAndWait() returns only after the operation has finished.
        auto fetch = std::make_shared<cloud::FetchDatabaseChangesOperation>(m_dependencies.transport, m_database);
        fetch->previousServerChangeToken = token;
        QList<cloud::RecordZoneID> changed;
        QList<cloud::RecordZoneID> deleted;
        bool mirrorChanged = false;
        std::optional<QString> last;
        std::optional<cloud::CloudError> failure;
        fetch->recordZoneWithIDChangedBlock = [&](const cloud::RecordZoneID &zone) {
            if (isLibraryMirrorZone(zone))
                mirrorChanged = true;
            else if (!changed.contains(zone))
                changed.append(zone);
        };
        fetch->recordZoneWithIDWasDeletedBlock = [&](const cloud::RecordZoneID &zone) {
            if (isLibraryMirrorZone(zone)) {
                mirrorChanged = true;
                return;
            }
            // A zone reported as changed and then as deleted must not be fetched, as its feed is
            // gone.
            changed.removeAll(zone);
            if (!deleted.contains(zone))
                deleted.append(zone);
        };
        fetch->fetchDatabaseChangesCompletionBlock = [&](const std::optional<QString> &end, bool,
                                                         const std::optional<cloud::CloudError> &error) {
            last = end;
            failure = error;
        };
        if (!runAndWait(fetch))
            return;
        // Only a token that was sent can be dropped. The second pass sends none, so an expiry
        // there is an ordinary failure and the loop always ends through a return.
        if (failure && failure->code == cloud::ErrorCode::ChangeTokenExpired && token) {
            qInfo("FetchDatabaseChanges: the change token expired, fetching from the beginning");
            token.reset();
            continue;
        }
        if (failure) {
            qWarning().noquote() << QStringLiteral("FetchDatabaseChanges %1: %2").arg(failure->code).arg(failure->message);
            changes.error = failure;
            return;
        }
        changedZones = changed;
        changes.deletedZones = deleted;
        changes.libraryMirrorChanged = mirrorChanged;
        // When the service names no new token, the one the fetch started from stays in use rather
        // than being lost.
        changes.databaseToken = last ? last : token;
        return;
    }
}

bool FetchRecordChangesForCloudKitZoneOperation::fetchHintedZones(FetchedChanges &changes)
{
    QList<cloud::RecordZoneID> zones;
    for (const cloud::RecordZoneID &zone : std::as_const(*m_dependencies.hintedZones)) {
        if (isLibraryMirrorZone(zone))
            changes.libraryMirrorChanged = true;
        else if (!zones.contains(zone))
            zones.append(zone);
    }
    if (!zones.isEmpty())
        fetchZones(changes, zones);
    // A cancelled run also returns true, even with an error, so that main() does not go on to read
    // the database's feed.
    if (!changes.error || isCancelled())
        return true;
    // A zone gone meanwhile, or any other failure: the database's feed tells what there is to read.
    qInfo().noquote() << "FetchZoneChanges of the hinted zones failed (" + changes.error->message + "), reading the database's changes";
    // Clears the error and the mirror flag as well; the database's feed sets the flag again if it
    // lists that zone.
    changes = FetchedChanges{};
    return false;
}

void FetchRecordChangesForCloudKitZoneOperation::fetchZones(FetchedChanges &changes,
                                                            const QList<cloud::RecordZoneID> &zones)
{
    // A stalled fetch is asked again from the same stored tokens, with the next wait.
    while (!fetchZonesOnce(changes, zones) && !isCancelled()) {
        m_stalls.fetch_add(1);
        // Only an attempt with a countdown can stall, so stallWaits is not empty here and size() -
        // 1 cannot wrap around. With the four default waits the index goes 0, 1, 2, 3, 3, which
        // gives 30, 60, 690, 120 and 120 seconds.
        m_stallIndex = std::min(m_stallIndex + 1, m_dependencies.stallWaits.size() - 1);
    }
}

bool FetchRecordChangesForCloudKitZoneOperation::isMissingFixedZone(const cloud::CloudError &error) const
{
    // Without a fixed zone, a missing zone is a real failure; for hinted zones it is what sends
    // main() to the database's feed.
    if (!m_dependencies.zone)
        return false;
    if (error.code == cloud::ErrorCode::ZoneNotFound)
        return true;
    // std::all_of is true for an empty list, so a partial failure that names no items has to be
    // ruled out first.
    return error.code == cloud::ErrorCode::PartialFailure && !error.items.isEmpty() &&
           std::all_of(error.items.cbegin(), error.items.cend(),
                       [](const cloud::ItemError &item) { return item.code == cloud::ErrorCode::ZoneNotFound; });
}

bool FetchRecordChangesForCloudKitZoneOperation::fetchZonesOnce(FetchedChanges &changes,
                                                                const QList<cloud::RecordZoneID> &zones)
{
    qInfo().noquote() << "fetchZoneChanges start " << static_cast<int>(m_database);
    QList<cloud::FetchRecordZoneChangesOperation::ZoneConfiguration> configurations;
    QHash<QString, FetchedZone> fetched;  // by zoneKey; touched only on the network thread while running
    QHash<QString, bool> expiredOnce;
    QSet<QString> completed;
    // Every attempt starts with fresh entries and reads the tokens again, so nothing gathered by a
    // stalled attempt is mixed into the next.
    for (const cloud::RecordZoneID &zone : zones) {
        FetchedZone entry;
        entry.zoneID = zone;
        const std::optional<QString> token = storedToken(m_keys.zoneToken(m_database, zone));
        entry.fromScratch = !token;
        fetched.insert(zoneKey(zone), entry);
        configurations.append({zone, token, m_dependencies.zoneResultsLimit, {}});
    }

    auto fetch = std::make_shared<cloud::FetchRecordZoneChangesOperation>(m_dependencies.transport, m_database,
                                                                          configurations);
    fetch->assetDownloadFolder = m_dependencies.assetFolder;
    if (!m_dependencies.deviceID.isEmpty())
        fetch->assetsWanted = [device = m_dependencies.deviceID](const cloud::Record &record) {
            const std::optional<cloud::RecordValue> writer = record.value(QStringLiteral("deviceid"));
            const QString *name = writer ? cloud::scalarAs<QString>(*writer) : nullptr;
            // Only a record whose "deviceid" is a string equal to this device's goes without its
            // assets; one with no such value, or one of another type, gets them.
            return !name || *name != device;
        };
    std::optional<cloud::CloudError> failure;
    bool zoneDeleted = false;
    std::optional<StallCountdown> countdown;
    // The index is bounded again here, so a wait is found whatever its value. The weak pointer
    // lets the countdown cancel the operation without keeping it alive.
    if (!m_dependencies.stallWaits.empty())
        countdown.emplace(m_dependencies.stallWaits[std::min(m_stallIndex, m_dependencies.stallWaits.size() - 1)],
                          [weak = std::weak_ptr<cloud::FetchRecordZoneChangesOperation>(fetch)] {
                              if (auto operation = weak.lock())
                                  operation->cancel();
                          });
    fetch->recordChangedBlock = [&](const cloud::Record &record) {
        // Each record starts the wait anew, so a long fetch is not cut off while records keep
        // coming.
        if (countdown)
            countdown->reset();
        auto it = fetched.find(zoneKey(record.recordID().zoneID));
        if (it != fetched.end())
            it->changes.append(ServerChange{record.recordID(), record.recordType(), record});
    };
    fetch->recordWithIDWasDeletedBlock = [&](const cloud::RecordID &id, const QString &recordType) {
        auto it = fetched.find(zoneKey(id.zoneID));
        if (it != fetched.end())
            it->changes.append(ServerChange{id, recordType, std::nullopt});
    };
    // Handing over empties the zone's list, so each page holds just the changes since the one
    // before. If 200 changes come before a token and 50 after it, the page takes the 200 and the
    // 50 stay for the next token or for result().
    if (m_dependencies.zone && m_dependencies.pageReached)
        fetch->recordZoneChangeTokensUpdatedBlock = [&](const cloud::RecordZoneID &zone, const QString &token) {
            auto it = fetched.find(zoneKey(zone));
            if (it == fetched.end() || (it->fromScratch && !m_dependencies.handPagesFromScratch))
                return;
            m_dependencies.pageReached(FetchedZone{it->zoneID, std::exchange(it->changes, {}), token, it->fromScratch});
        };
    // The operation holds this handler, so a shared pointer to the operation in here would keep
    // both alive forever; hence the weak one.
    fetch->recordZoneFetchCompletionBlock = [&, weak = std::weak_ptr<cloud::FetchRecordZoneChangesOperation>(fetch)](
                                                const cloud::RecordZoneID &zone, const std::optional<QString> &token,
                                                bool, const std::optional<cloud::CloudError> &error) {
        auto it = fetched.find(zoneKey(zone));
        if (it == fetched.end())
            return;
        // Allowed once per zone and attempt. A second expiry of the same zone falls through to the
        // failure below, so the zone is not reissued without end.
        if (error && error->code == cloud::ErrorCode::ChangeTokenExpired && !expiredOnce.value(zoneKey(zone))) {
            // Everything comes again from the beginning: what came from the old token goes.
            expiredOnce.insert(zoneKey(zone), true);
            it->changes.clear();
            it->fromScratch = true;
            it->token.reset();
            qInfo().noquote() << "FetchZoneChanges " + error->message + ", Retrying";
            if (auto operation = weak.lock())
                operation->reissueZone(zone, std::nullopt);
            return;
        }
        if (error && isMissingFixedZone(*error)) {
            completed.insert(zoneKey(zone));  // not made yet, or deleted: nothing to bring
            // fromScratch is false only when the fetch began from a stored token, which shows that
            // the zone once existed. Without a token it may never have been made.
            zoneDeleted = zoneDeleted || !it->fromScratch;
            return;
        }
        if (error) {
            qWarning().noquote() << "FetchZoneChanges " + error->message;
            // The first failure is the one reported; later ones are only logged.
            if (!failure)
                failure = error;
            return;
        }
        it->token = token;
        completed.insert(zoneKey(zone));
    };
    // The service may report the missing zone for the operation as a whole instead of for the
    // zone, so the same marks are set here. The fixed zone can be dereferenced, as
    // isMissingFixedZone() is true only when there is one.
    fetch->fetchRecordZoneChangesCompletionBlock = [&](const std::optional<cloud::CloudError> &error) {
        // An expired token handled above is no failure of the whole fetch.
        if (error && !failure && error->code != cloud::ErrorCode::ChangeTokenExpired && !isMissingFixedZone(*error))
            failure = error;
        if (error && isMissingFixedZone(*error)) {
            completed.insert(zoneKey(*m_dependencies.zone));  // not made yet, or deleted: nothing to bring
            const auto it = fetched.constFind(zoneKey(*m_dependencies.zone));
            zoneDeleted = zoneDeleted || (it != fetched.constEnd() && !it->fromScratch);
        }
    };
    const bool ran = runAndWait(fetch);
    // What was downloaded ahead of a record never handed over is never saved: its files go (the
    // handlers above are not called again once the operation is through).
    if (!ran || failure || fetch->isCancelled())
        fetch->discardUndeliveredAssetFiles();
    // The countdown is stopped whether or not the run was cancelled, but only a run that was not
    // cancelled counts as stalled and is asked again.
    if (countdown && countdown->stop() && ran) {
        qInfo("FetchZoneChanges: nothing arrived in time, asking again");
        return false;
    }
    // Returning true ends the loop in fetchZones(); main() then adds the cancellation error.
    if (!ran)
        return true;
    // A zone that neither completed nor failed would otherwise be passed on with no new token and
    // perhaps only part of its changes, looking like a finished one.
    for (const cloud::RecordZoneID &zone : zones) {
        if (!failure && !completed.contains(zoneKey(zone)))
            failure = cloud::CloudError{cloud::ErrorCode::InternalError,
                                        QStringLiteral("The zone \"%1\" did not complete").arg(zone.zoneName), {}, {}};
    }
    // On a failure no zone is added, not even those that completed, so the caller gets the error
    // alone.
    if (failure) {
        changes.error = failure;
        return true;
    }
    // Follows the order the zones were asked for, since the hash has none of its own.
    for (const cloud::RecordZoneID &zone : zones)
        changes.zones.append(fetched.value(zoneKey(zone)));
    changes.fixedZoneDeleted = zoneDeleted;
    return true;
}

}  // namespace cloudsync
