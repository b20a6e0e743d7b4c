#include "sync/session/LibraryMirror.h"

#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "sync/CloudKitManager.h"
#include "sync/download/FetchRecordChangesForCloudKitZoneOperation.h"
#include "sync/download/ServerRecordWriter.h"
#include "sync/upload/ChangeUploader.h"

namespace cloudsync {

LibraryMirror::LibraryMirror(persistence::PersistenceManager &persistence, CloudKitManager &manager, QString assetFolder,
                             UploadProblemPresenter *presenter, Events events)
    : m_persistence(persistence), m_manager(manager), m_assetFolder(std::move(assetFolder)), m_events(std::move(events))
{
    ChangeUploader::Dependencies uploading;
    uploading.manager = &persistence;
    uploading.transport = manager.transport();
    uploading.deviceID = manager.deviceID();
    uploading.assetFolder = m_assetFolder;
    uploading.isSyncEnabled = [&manager] { return manager.isSyncEnabled(); };
    uploading.presenter = presenter;
    uploading.accountScope = [&manager] { return manager.accountScope(); };
    uploading.zone = cloud::RecordZoneID::libraryMirror();
    m_uploader = std::make_unique<ChangeUploader>(std::move(uploading));
}

LibraryMirror::~LibraryMirror()
{
    cancel();
}

void LibraryMirror::cancel()
{
    m_cancelled = true;
    m_uploader->cancel();
}

bool LibraryMirror::sync()
{
    if (m_cancelled || !m_manager.isSyncEnabled() || !m_manager.cloudkitAccessible.load())
        return false;
    if (m_events.started)
        m_events.started();
    m_manager.operationQueue().addOperation(std::make_shared<foundation::BlockOperation>([this] { round(); }));
    return true;
}

void LibraryMirror::round()
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const bool settingUp = !m_setUp;
    if (settingUp && m_events.setUp)
        m_events.setUp(started, std::nullopt, {});
    store::PersistentStore *library = m_persistence.cloudPersistentStore();
    FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching{
        m_manager.transport(), &m_persistence.coordinator(), library, m_manager.accountScope(), 0, m_assetFolder};
    fetching.zone = cloud::RecordZoneID::libraryMirror();
    auto fetch = std::make_shared<FetchRecordChangesForCloudKitZoneOperation>(fetching, cloud::DatabaseScope::Private);
    fetch->start();
    fetch->waitUntilFinished();
    const FetchedChanges changes = fetch->result();
    QString error;
    if (changes.error) {
        error = changes.error->message;
    } else {
        ServerRecordWriter writer({&m_persistence, m_manager.deviceID(), m_manager.accountScope(), m_assetFolder, library});
        if (auto written = writer.write(cloud::DatabaseScope::Private, changes); !written)
            error = written.error().message;
    }
    if (m_events.imported)
        m_events.imported(error.isEmpty(), error);
    if (settingUp) {
        m_setUp = error.isEmpty();
        if (m_events.setUp)
            m_events.setUp(started, error.isEmpty(), error);
    }
    // A download that failed uploads nothing: what the store holds may not have met the service's yet.
    if (!error.isEmpty())
        return;
    const UploadResult uploaded = m_uploader->uploadPendingChanges(library);
    if (m_events.exported)
        m_events.exported(uploaded.outcome != UploadResult::Outcome::Failed,
                          uploaded.error ? uploaded.error->message : QString());
}

}  // namespace cloudsync
