#pragma once

#include "persistence/manager/SaveInterfaces.h"
#include "sync/upload/UploadResult.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace persistence {
class PersistenceManager;
}
namespace foundation {
class UserDefaults;
}

namespace cloudsync {

class ChangeUploader;
class CloudKitManager;
class CloudKitPackager;
class UploadProblemPresenter;

// The save path joined to the upload: what the common save hands over reaches the packager, the sync
// manager's done flags drop and "iCloudStateChangedNotification" is posted (the database is no longer in
// sync), and each flush runs one upload of the "Shared" store's pending changes on the sync queue, whose
// outcome sets the done and upload-error flags and posts the notification again. With sync off nothing
// is sent (the uploader and the endpoint both refuse).
//
// Attaches itself to the manager when made and detaches when destroyed; destroy it only when no save is
// in progress (the window goes after its saves finished), and before the sync manager.
class UploadPipeline final : public persistence::SavedChangesCollector, public persistence::CloudSyncState {
public:
    // `fullSync`: what the packager runs instead of an upload when the last upload of either database
    // failed ("uploadfailedprivate" / "uploadfailedshared") and the sync queue is idle. None: it uploads.
    UploadPipeline(persistence::PersistenceManager &manager, CloudKitManager &sync, foundation::UserDefaults &defaults,
                   QString assetFolder, UploadProblemPresenter *presenter, std::function<void()> fullSync = {});
    ~UploadPipeline() override;

    void addSavedChanges(const persistence::SavedChanges &changes) override;
    void markPendingChanges(persistence::CloudDatabase database) override;
    QString deviceID() const override;

    // Uploads what the change log holds (the start of sync: a change saved just before the last quit).
    void uploadPendingChanges();

    // The uploader, for the sync chains that upload as one of their steps.
    ChangeUploader &uploader() { return *m_uploader; }
    CloudKitPackager &packager() { return *m_packager; }

    // Told when an upload of saves is queued (the thread that ended the packager's count) and when it ended (the sync queue's thread),
    // for the sync's status.
    std::function<void()> uploadQueued;
    std::function<void(const UploadResult &)> uploadFinished;
    // Told right after an upload of saves was queued, on the same thread, with whether the saves changed
    // the user's own library (the "Cloud" store): what it queues goes after the upload.
    std::function<void(bool libraryChanged)> uploadFollowUp;

private:
    void queueUpload(bool libraryChanged);
    void finished(const UploadResult &result);

    persistence::PersistenceManager &m_manager;
    CloudKitManager &m_sync;
    QString m_deviceID;
    std::unique_ptr<ChangeUploader> m_uploader;
    std::unique_ptr<CloudKitPackager> m_packager;
};

}  // namespace cloudsync
