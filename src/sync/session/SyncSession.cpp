#include "sync/session/SyncSession.h"

#include "sync/session/LibraryMirror.h"

#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/PushClient.h"
#include "platform/foundation/SyncTimeline.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "sync/CloudKitManager.h"
#include "sync/ProcessServerSubscriptionsOperation.h"
#include "sync/chains/SyncChains.h"
#include "sync/download/DeviceIdentity.h"
#include "sync/upload/ChangeUploader.h"
#include "sync/upload/UploadResult.h"
#include "sync/upload/UploadPipeline.h"

#include <QDebug>

namespace cloudsync {

namespace {

void postStateChanged()
{
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("iCloudStateChangedNotification"));
}

}  // namespace

SyncSession::SyncSession(persistence::PersistenceManager &persistence, CloudKitManager &manager,
                         foundation::UserDefaults &defaults, QString assetFolder, UploadProblemPresenter *presenter)
    : m_persistence(persistence), m_manager(manager), m_defaults(defaults)
{
    std::weak_ptr<int> alive = m_alive;
    // The uploader writes the device ID into every record and the download recognises its own records
    // by it: both take the one kept with the store file, so it is read before the pipeline is made.
    if (auto id = storeDeviceID(persistence))
        manager.setStoreDeviceID(id.value());
    // The packager calls this on the main queue, a second after the save that found the last upload failed.
    m_pipeline = std::make_unique<UploadPipeline>(persistence, manager, defaults, assetFolder, presenter, [this, alive] {
        if (alive.lock())
            recoverWithFullSync();
    });

    SyncChains::Dependencies chains;
    chains.manager = &manager;
    chains.persistence = &persistence;
    chains.assetFolder = assetFolder;
    // Runs on the sync queue after the chain's reconciled save; the uploader blocks there.
    ChangeUploader *uploader = &m_pipeline->uploader();
    // The pull of a push hint learns from the database's feed whether the mirrored zone changed: only
    // then does the mirror run a round (posted to the main thread, where the mirror is used).
    chains.libraryMirrorChanged = [this, alive] {
        foundation::DispatchQueue::main().async([this, alive] {
            if (alive.lock())
                m_mirror->sync();
        });
    };
    chains.upload = [uploader, &persistence](cloud::DatabaseScope database, std::function<void(UploadOutcome)> done) {
        const UploadResult result = uploader->uploadPendingChanges(persistence.sharedPersistentStore(), database);
        // Records set aside do not fail the sync: the user was told, and the others went.
        if (result.outcome == UploadResult::Outcome::Failed)
            done({false, result.error ? result.error->message : QStringLiteral("The upload failed.")});
        else
            done({});
    };
    m_chains = std::make_unique<SyncChains>(std::move(chains));

    LibraryMirror::Events mirroring;
    mirroring.started = [this] { report(SyncEvent::Import, QDateTime::currentDateTimeUtc(), std::nullopt); };
    mirroring.imported = [this](bool succeeded, const QString &error) {
        report(SyncEvent::Import, QDateTime::currentDateTimeUtc(), succeeded, error);
    };
    mirroring.setUp = [this](const QDateTime &started, std::optional<bool> succeeded, const QString &error) {
        report(SyncEvent::Setup, started, succeeded, error);
    };
    mirroring.exported = [this](bool succeeded, const QString &error) {
        report(SyncEvent::Export, QDateTime::currentDateTimeUtc(), succeeded, error);
    };
    m_mirror = std::make_unique<LibraryMirror>(persistence, manager, assetFolder, presenter, std::move(mirroring));

    m_pipeline->uploadQueued = [this] { report(SyncEvent::Export, QDateTime::currentDateTimeUtc(), std::nullopt); };
    // The same countdown: the library's saves go with the others, after them. A countdown of other saves
    // only leaves the mirroring alone when it owes nothing: the zone's own changes come by push.
    m_pipeline->uploadFollowUp = [this](bool libraryChanged) {
        if (libraryChanged || m_mirror->owesRound())
            m_mirror->sync();
    };
    m_pipeline->uploadFinished = [this, alive](const UploadResult &result) {
        const bool failed = result.outcome == UploadResult::Outcome::Failed;
        const bool unreachable = result.error && result.error->code == cloud::ErrorCode::NetworkFailure;
        const QString error = result.error ? result.error->message : QString();
        foundation::DispatchQueue::main().async([this, alive, failed, unreachable, error] {
            if (!alive.lock())
                return;
            if (unreachable)
                m_monitor.setNetworkAvailable(false);
            report(SyncEvent::Export, m_monitor.exportState().started, !failed, error);
        });
    };

    m_push = std::make_unique<cloud::PushClient>(manager.transport());
    m_push->hintBlock = [this, alive](const cloud::PushHint &hint) {
        foundation::DispatchQueue::main().async([this, alive, hint] {
            if (!alive.lock())
                return;
            pull(hint);
        });
    };
    m_push->connectedBlock = [this, alive](int connectionCount) {
        foundation::DispatchQueue::main().async([this, alive] {
            if (!alive.lock())
                return;
            m_monitor.setNetworkAvailable(true);
            if (m_channelOpened)
                m_channelOpened();
        });
        if (connectionCount <= 1)
            return;  // the first opening follows the start-up's own full sync
        foundation::DispatchQueue::main().async([this, alive] {
            if (!alive.lock())
                return;
            performFullSync();
            m_mirror->sync();
        });
    };
    // The channel closes when the service cannot be reached; it says so again once it is back.
    m_push->disconnectedBlock = [this, alive] {
        foundation::DispatchQueue::main().async([this, alive] {
            if (alive.lock())
                m_monitor.setNetworkAvailable(false);
        });
    };
    m_push->sessionRejectedBlock = [] { qWarning("The record service closed the push channel: the session is not known"); };
}

SyncSession::~SyncSession()
{
    m_alive.reset();
    m_push->stop();
    m_mirror->cancel();
    // The pipeline cancels and drains the sync queue, which the chains' and the mirror's operations refer to.
    m_pipeline.reset();
    m_chains.reset();
    m_mirror.reset();
}

void SyncSession::start()
{
    if (!m_manager.isSyncEnabled() || !m_manager.cloudkitAccessible.load())
        return;
    // The subscriptions first (the push channel announces nothing without them; saved once per
    // account), then the full sync.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    foundation::DispatchQueue::main().async([this, alive = std::weak_ptr<int>(m_alive), started] {
        if (!alive.lock())
            return;
        m_monitor.setAccountStatus(AccountStatus::Available);
        if (m_monitor.setupState().kind != SyncState::Kind::Succeeded)
            report(SyncEvent::Setup, started, std::nullopt);
    });
    m_manager.operationQueue().addOperation(std::make_shared<ProcessServerSubscriptionsOperation>(m_manager, m_defaults));
    performFullSync();
    m_mirror->sync();
    m_push->start();  // nothing when already open
}

bool SyncSession::performFullSync(std::function<void(bool succeeded)> completion)
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const bool queued = m_chains->performFullSync([this, alive = std::weak_ptr<int>(m_alive), started,
                                                   completion = std::move(completion)](bool succeeded) {
        foundation::DispatchQueue::main().async([this, alive, started, succeeded] {
            if (!alive.lock())
                return;
            const QString error = succeeded ? QString() : QStringLiteral("The library could not be brought up to date with the service.");
            report(SyncEvent::Import, started, succeeded, error);
            // The set-up ends with the first full sync that gets through (or with the first failure).
            const SyncState::Kind setup = m_monitor.setupState().kind;
            if (setup == SyncState::Kind::InProgress || (succeeded && setup != SyncState::Kind::Succeeded))
                report(SyncEvent::Setup, m_monitor.setupState().started, succeeded, error);
        });
        if (completion)
            completion(succeeded);
    });
    if (queued)
        report(SyncEvent::Import, started, std::nullopt);
    return queued;
}

void SyncSession::pull(const cloud::PushHint &hint)
{
    foundation::markSyncStep("b.pull");
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const bool queued = m_chains->handlePush(hint, [this, alive = std::weak_ptr<int>(m_alive), started](bool succeeded) {
        foundation::DispatchQueue::main().async([this, alive, started, succeeded] {
            if (alive.lock())
                report(SyncEvent::Import, started, succeeded,
                       succeeded ? QString() : QStringLiteral("The changes made on another device could not be fetched."));
        });
    });
    if (queued)
        report(SyncEvent::Import, started, std::nullopt);
}

void SyncSession::report(int type, const QDateTime &started, std::optional<bool> succeeded, const QString &error)
{
    SyncEvent event;
    event.type = type;
    event.startDate = started.isValid() ? started : QDateTime::currentDateTimeUtc();
    if (succeeded) {
        event.endDate = QDateTime::currentDateTimeUtc();
        event.succeeded = *succeeded;
        if (!*succeeded && !error.isEmpty())
            event.error = error;
    }
    foundation::DispatchQueue::main().async([this, alive = std::weak_ptr<int>(m_alive), event] {
        if (alive.lock())
            m_monitor.applyEvent(event);
    });
}

void SyncSession::setReconnectDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_push->setReconnectDelays(first, longest);
}

bool SyncSession::isPushConnected() const
{
    return m_push->isConnected();
}

void SyncSession::recoverWithFullSync()
{
    m_manager.syncDone_Private.store(false);
    postStateChanged();
    m_manager.syncDone_Shared.store(false);
    postStateChanged();
    performFullSync();
}

}  // namespace cloudsync
