/*
 * Builds chains of dependent operations on the sync manager's queue: fetch, save, then either an
 * upload or a final report. Dependencies give only the order; success travels separately, each
 * later step asking the one before it through a weak pointer, and a step that has gone counts as
 * failed. A full sync links the private chain, the shared chain and a closing block, which marks
 * each database that got through. Outcomes are also left in the manager's flags, and a
 * notification tells observers to look at them again.
 */
#include "sync/chains/SyncChains.h"

#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/PushClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "sync/CloudKitManager.h"
#include "sync/download/DeviceIdentity.h"
#include "sync/download/FetchRecordChangesForCloudKitZoneOperation.h"
#include "sync/download/SaveChangedRecordsToCoreDataOperation.h"

#include <QDebug>

#include <atomic>

namespace cloudsync {

namespace {

void postStateChanged()
{
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("iCloudStateChangedNotification"));
}

// The upload step as an operation of the chain: it runs the injected step, unless the download before
// it failed, and finishes when the step reports.
class UploadStepOperation : public foundation::Operation {
public:
    // `downloadSucceeded` is stored rather than evaluated, because the download has not run yet
    // when the chain is built.
    UploadStepOperation(UploadStep step, cloud::DatabaseScope database, std::function<bool()> downloadSucceeded)
        : m_step(std::move(step)), m_database(database), m_downloadSucceeded(std::move(downloadSucceeded))
    {
        setName(QStringLiteral("UploadStep"));
    }
    bool isAsynchronous() const override { return true; }
    bool succeeded() const { return m_succeeded.load(); }

protected:
    void main() override
    {
        if (!m_downloadSucceeded() || !m_step || isCancelled()) {
            // Without an upload step, a good download that was not cancelled counts as success; a
            // failed download or a cancellation counts as failure.
            m_succeeded.store(m_downloadSucceeded() && !m_step && !isCancelled());
            finish();
            return;
        }
        // `self` keeps the operation alive until the step reports, which may be long after main()
        // has returned and on another thread.
        m_step(m_database, [this, self = shared_from_this()](UploadOutcome outcome) {
            if (!outcome.succeeded)
                qWarning().noquote() << "The upload failed: " + outcome.message;
            // The result is stored before finish(), since finishing releases the dependent
            // operation that reads it.
            m_succeeded.store(outcome.succeeded);
            finish();
        });
    }

private:
    UploadStep m_step;
    cloud::DatabaseScope m_database;
    std::function<bool()> m_downloadSucceeded;
    std::atomic<bool> m_succeeded{false};
};

}  // namespace

struct SyncChains::Links {
    std::shared_ptr<FetchRecordChangesForCloudKitZoneOperation> fetch;
    std::shared_ptr<SaveChangedRecordsToCoreDataOperation> save;
};

// Hands the store's device ID to the manager before any chain is built; addDownload passes the
// manager's ID to both the fetch and the save. A failed read is only logged, and the chains can
// still be used.
SyncChains::SyncChains(Dependencies dependencies) : m_dependencies(std::move(dependencies))
{
    if (auto id = storeDeviceID(*m_dependencies.persistence))
        m_dependencies.manager->setStoreDeviceID(id.value());
    else
        qWarning().noquote() << "The store's device ID could not be read: " + id.error().message;
}

bool SyncChains::mayRun() const
{
    return m_dependencies.manager->isSyncEnabled() && m_dependencies.manager->cloudkitAccessible.load();
}

// Queues the fetch and the save that every chain starts with, and returns both so that the caller
// can hang its own steps on them. It checks neither the sync switch nor the account.
std::shared_ptr<SyncChains::Links> SyncChains::addDownload(cloud::DatabaseScope database,
                                                           const std::shared_ptr<foundation::Operation> &previous,
                                                           std::optional<QList<cloud::RecordZoneID>> hintedZones)
{
    CloudKitManager &manager = *m_dependencies.manager;
    auto links = std::make_shared<Links>();
    FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching{
        manager.transport(), &m_dependencies.persistence->coordinator(), m_dependencies.persistence->sharedPersistentStore(),
        manager.accountScope(), m_dependencies.zoneResultsLimit, m_dependencies.assetFolder};
    fetching.deviceID = manager.deviceID();  // what this installation wrote comes back without its bytes
    fetching.hintedZones = std::move(hintedZones);
    links->fetch = std::make_shared<FetchRecordChangesForCloudKitZoneOperation>(std::move(fetching), database);
    // The save reads the fetch's result when it runs, after the fetch finished (its dependency).
    std::weak_ptr<FetchRecordChangesForCloudKitZoneOperation> fetch = links->fetch;
    links->save = std::make_shared<SaveChangedRecordsToCoreDataOperation>(
        ServerRecordWriter::Dependencies{m_dependencies.persistence, manager.deviceID(), manager.accountScope(),
                                         m_dependencies.assetFolder},
        database, [fetch] {
            if (auto done = fetch.lock())
                return done->result();
            // A missing fetch is passed on as an error, because an empty result without one would
            // look like a fetch that found no changes.
            FetchedChanges none;
            none.error = cloud::CloudError{cloud::ErrorCode::OperationCancelled, QStringLiteral("no fetch"), {}, {}};
            return none;
        });
    // Waits for the previous chain to end but does not ask whether it succeeded. All dependencies
    // are set before the operations are queued, so the save cannot start ahead of its fetch.
    if (previous)
        links->fetch->addDependency(previous);
    links->save->addDependency(links->fetch);
    manager.operationQueue().addOperation(links->fetch);
    manager.operationQueue().addOperation(links->save);
    return links;
}

// Adds upload and report steps behind the download. The report depends on the upload alone, which
// finishes even when it is skipped, so `done` also hears of a failed download.
std::shared_ptr<foundation::Operation> SyncChains::addFullSyncOperations(const std::shared_ptr<foundation::Operation> &previous,
                                                                         cloud::DatabaseScope database,
                                                                         std::function<void(bool)> done)
{
    CloudKitManager &manager = *m_dependencies.manager;
    auto links = addDownload(database, previous);
    std::weak_ptr<SaveChangedRecordsToCoreDataOperation> save = links->save;
    auto upload = std::make_shared<UploadStepOperation>(m_dependencies.upload, database, [save] {
        auto step = save.lock();
        return step && step->succeeded();
    });
    upload->addDependency(links->save);
    auto finished = std::make_shared<foundation::BlockOperation>();
    std::weak_ptr<UploadStepOperation> uploaded = upload;
    // The block holds the manager by reference, so the manager must outlive every queued chain.
    finished->addExecutionBlock([&manager, database, uploaded, done] {
        auto step = uploaded.lock();
        const bool succeeded = step && step->succeeded();
        // The error flag is raised for any failure of the chain, a failed fetch or save included,
        // and is not lowered here on success; performFullSync clears it before a new run.
        if (!succeeded) {
            if (database == cloud::DatabaseScope::Private)
                manager.uploadHasErrorPrivate.store(true);
            else if (database == cloud::DatabaseScope::Shared)
                manager.uploadHasErrorShared.store(true);
        }
        if (database == cloud::DatabaseScope::Private)
            manager.syncDone_Private.store(succeeded);
        else if (database == cloud::DatabaseScope::Shared)
            manager.syncDone_Shared.store(succeeded);
        // Posted after the flags are stored, so an observer that reads them sees this chain's
        // outcome.
        postStateChanged();
        if (done)
            done(succeeded);
    });
    finished->addDependency(upload);
    manager.operationQueue().addOperation(upload);
    manager.operationQueue().addOperation(finished);
    postStateChanged();
    return finished;
}

// The pull variant: no upload, and the manager's flags stay untouched, so a pull never marks a
// database as synced or failed.
std::shared_ptr<foundation::Operation> SyncChains::addChangeOperationsForZone(cloud::DatabaseScope database,
                                                                              const std::shared_ptr<foundation::Operation> &previous,
                                                                              std::function<void(bool)> done,
                                                                              std::optional<QList<cloud::RecordZoneID>> hintedZones)
{
    auto links = addDownload(database, previous, std::move(hintedZones));
    std::weak_ptr<SaveChangedRecordsToCoreDataOperation> save = links->save;
    std::weak_ptr<FetchRecordChangesForCloudKitZoneOperation> fetch = links->fetch;
    auto finished = std::make_shared<foundation::BlockOperation>([save, fetch, done, mirror = m_dependencies.libraryMirrorChanged] {
        qInfo("addChangeOperationsForZone.dataTransferOperation");
        auto step = save.lock();
        const bool succeeded = step && step->succeeded();
        // The mirror is told only after a successful save, and before `done` runs.
        if (auto fetched = fetch.lock(); mirror && succeeded && fetched && fetched->result().libraryMirrorChanged)
            mirror();
        if (done)
            done(succeeded);
    });
    finished->addDependency(links->save);
    m_dependencies.manager->operationQueue().addOperation(finished);
    return finished;
}

bool SyncChains::performFullSync(std::function<void(bool succeeded)> completion)
{
    if (!mayRun()) {
        qInfo("performFullSync refused: sync is off or the account is not available");
        return false;
    }
    qInfo("performFullSync");
    CloudKitManager &manager = *m_dependencies.manager;
    // The success marks are withdrawn before anything is queued, so a sync that stops halfway
    // leaves its database marked as not done.
    manager.uploadSucceedPrivate(false);
    manager.uploadHasErrorPrivate.store(false);
    manager.uploadSucceedShared(false);
    manager.uploadHasErrorShared.store(false);
    foundation::OperationQueue &queue = manager.operationQueue();
    // The chain goes in whole before any of it starts; a hold, not the owner's switch, so that chains
    // built on several threads at once, or while the owner has suspended the queue, leave it as it was.
    const foundation::OperationQueue::Hold hold = queue.hold();
    // Shared by the blocks of both chains and the closing one, which outlive this call. Both
    // values start as false, so a chain that never reports counts as failed.
    auto results = std::make_shared<std::pair<std::atomic<bool>, std::atomic<bool>>>(false, false);
    auto privateChain = addFullSyncOperations(nullptr, cloud::DatabaseScope::Private,
                                              [results](bool ok) { results->first.store(ok); });
    // The shared chain runs after the private one even if that failed; the two databases succeed
    // or fail independently.
    auto sharedChain = addFullSyncOperations(privateChain, cloud::DatabaseScope::Shared,
                                             [results](bool ok) { results->second.store(ok); });
    auto last = std::make_shared<foundation::BlockOperation>([&manager, results, completion] {
        // A database counts as synced only when its chain got through without an upload error.
        const bool privateOk = results->first.load() && !manager.uploadHasErrorPrivate.load();
        const bool sharedOk = results->second.load() && !manager.uploadHasErrorShared.load();
        if (privateOk)
            manager.uploadSucceedPrivate(true);
        if (sharedOk)
            manager.uploadSucceedShared(true);
        if (completion)
            completion(privateOk && sharedOk);
    });
    // Waiting for the shared chain is enough, as that one already waits for the private chain.
    last->addDependency(sharedChain);
    queue.addOperation(last);
    postStateChanged();
    return true;
}

// Queues a pull and, behind it, the caller's follow-up. A refusal returns before anything is
// queued, so `completion` is not called then.
bool SyncChains::fetchChangesForNotification(cloud::DatabaseScope database, std::shared_ptr<foundation::Operation> followUp,
                                             std::function<void(bool succeeded)> completion,
                                             std::optional<QList<cloud::RecordZoneID>> hintedZones)
{
    if (!mayRun())
        return false;
    foundation::OperationQueue &queue = m_dependencies.manager->operationQueue();
    const foundation::OperationQueue::Hold hold = queue.hold();  // see performFullSync
    auto last = addChangeOperationsForZone(database, nullptr, std::move(completion), std::move(hintedZones));
    // The follow-up is queued here, so it must arrive unqueued. It waits only for the pull to end
    // and has to find out for itself whether the pull succeeded.
    if (followUp) {
        followUp->addDependency(last);
        queue.addOperation(followUp);
    }
    postStateChanged();
    return true;
}

bool SyncChains::handlePush(const cloud::PushHint &hint, std::function<void(bool succeeded)> completion)
{
    qInfo("receive remote notification");
    std::optional<cloud::DatabaseScope> database;
    if (hint.subscriptionID == QLatin1String(cloud::kSharedChangesSubscriptionID))
        database = cloud::DatabaseScope::Shared;
    else if (hint.subscriptionID == QLatin1String(cloud::kPrivateChangesSubscriptionID))
        database = cloud::DatabaseScope::Private;
    // A push for another subscription ends here without calling `completion`; the caller has only
    // the return value to go by.
    if (!database)
        return false;
    // The follow-up is an empty block; the outcome reaches the caller through `completion`, which
    // the pull's last block calls.
    return fetchChangesForNotification(*database, std::make_shared<foundation::BlockOperation>(), std::move(completion), hint.zones);
}

}  // namespace cloudsync
