/*
 * Builds the uploader and the packager over one sync manager and carries work between them. A save
 * lowers a done flag and goes to the packager; its flush calls back into queueUpload, which puts
 * one operation on the sync queue, and that operation's result returns through finished. The flags
 * belong to the sync manager, not to this object. The callbacks keep references to the manager,
 * the sync manager and the defaults, so all three must outlive the pipeline.
 */
#include "sync/upload/UploadPipeline.h"

#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/SyncTimeline.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/CloudKitManager.h"
#include "sync/SyncDefaultsKeys.h"
#include "sync/upload/ChangeUploadOperation.h"
#include "sync/upload/ChangeUploader.h"
#include "sync/upload/CloudKitPackager.h"

namespace cloudsync {

namespace {

void postStateChanged()
{
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("iCloudStateChangedNotification"));
}

}  // namespace

UploadPipeline::UploadPipeline(persistence::PersistenceManager &manager, CloudKitManager &sync,
                               foundation::UserDefaults &defaults, QString assetFolder,
                               UploadProblemPresenter *presenter, std::function<void()> fullSync)
    : m_manager(manager), m_sync(sync), m_deviceID(sync.deviceID())
{
    ChangeUploader::Dependencies uploading;
    uploading.manager = &manager;
    uploading.transport = sync.transport();
    uploading.deviceID = m_deviceID;
    uploading.assetFolder = std::move(assetFolder);
    uploading.isSyncEnabled = [&sync] { return sync.isSyncEnabled(); };
    uploading.defaults = &defaults;
    uploading.presenter = presenter;
    uploading.accountScope = [&sync] { return sync.accountScope(); };
    m_uploader = std::make_unique<ChangeUploader>(std::move(uploading));

    CloudKitPackager::Dependencies packaging;
    packaging.upload = [this](bool libraryChanged) { queueUpload(libraryChanged); };
    packaging.isSyncEnabled = [&sync] { return sync.isSyncEnabled(); };
    if (fullSync) {
        packaging.fullSync = std::move(fullSync);
        // Failed: the last full sync's markers, or the last upload of saves (which sets only the flags).
        packaging.lastUploadFailedWhileIdle = [&sync, &defaults] {
            // An operation still in the queue makes this false whatever the flags say, so a flush
            // that comes while an upload runs asks for another upload, not a full sync.
            return sync.operationQueue().operationCount() == 0 &&
                   (defaults.boolValue(QLatin1String(kUploadFailedPrivateKey)) ||
                    defaults.boolValue(QLatin1String(kUploadFailedSharedKey)) || sync.uploadHasErrorPrivate.load() ||
                    sync.uploadHasErrorShared.load());
        };
    }
    m_packager = std::make_unique<CloudKitPackager>(std::move(packaging));
    // Attached last: from here on a save may call addSavedChanges, which needs m_packager to
    // exist.
    m_manager.attachSync(this, this);
}

UploadPipeline::~UploadPipeline()
{
    // Detached first, so that no new save reaches the members taken down below.
    m_manager.attachSync(nullptr, nullptr);
    m_uploader->cancel();
    m_packager.reset();  // no more flushes
    // Uploads still queued on the sync queue would find no uploader.
    m_sync.operationQueue().cancelAllOperations();
    // Queued operations hold a reference to the uploader and a callback on this object, so the
    // wait must end before either is destroyed.
    m_sync.operationQueue().waitUntilAllOperationsAreFinished();
}

void UploadPipeline::addSavedChanges(const persistence::SavedChanges &changes)
{
    foundation::markSyncStep("a.saved");
    m_packager->addSavedChanges(changes);
}

void UploadPipeline::markPendingChanges(persistence::CloudDatabase database)
{
    (database == persistence::CloudDatabase::Private ? m_sync.syncDone_Private : m_sync.syncDone_Shared).store(false);
    // Posted after the flag has dropped, so an observer that reads the flag sees the new state.
    // The other database's flag keeps its value.
    postStateChanged();
}

QString UploadPipeline::deviceID() const
{
    return m_deviceID;
}

void UploadPipeline::uploadPendingChanges()
{
    m_packager->flush();
}

void UploadPipeline::queueUpload(bool libraryChanged)
{
    if (!m_sync.isSyncEnabled())
        return;
    // Told before the operation is added, so this call comes ahead of uploadFinished even when the
    // upload ends at once.
    if (uploadQueued)
        uploadQueued();
    m_sync.operationQueue().addOperation(std::make_shared<ChangeUploadOperation>(
        *m_uploader, m_manager.sharedPersistentStore(), [this](const UploadResult &result) { finished(result); }));
    if (uploadFollowUp)
        uploadFollowUp(libraryChanged);
}

void UploadPipeline::finished(const UploadResult &result)
{
    // One result stands for both databases. A result that neither failed nor succeeded clears the
    // error flags but leaves the done flags as they were.
    const bool failed = result.outcome == UploadResult::Outcome::Failed;
    m_sync.uploadHasErrorPrivate.store(failed);
    m_sync.uploadHasErrorShared.store(failed);
    if (result.succeeded()) {
        m_sync.syncDone_Private.store(true);
        m_sync.syncDone_Shared.store(true);
    }
    postStateChanged();
    if (uploadFinished)
        uploadFinished(result);
}

}  // namespace cloudsync
